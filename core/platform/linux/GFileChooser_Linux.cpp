/*
 * Lets a person choose a file to open, a name to save under or a folder, and writes the choice
 * into the caller's file reference. Each chooser works out a title and, for files, a start folder,
 * then hands a description and a setup callback to one shared routine, which asks the hooks before
 * it builds a GTK dialog. The reference is changed only after an OK response. The folder of the
 * last opened file is kept behind a mutex and offered again later, after the current document's
 * own folder. The choosers need a main window, even when a hook answers.
 */
#include "core/objects/GFileChooser.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
std::mutex gLastFolderMutex;
cppstring gLastChooserFolder;

// The copy to return is made before the guard releases the mutex, so no caller reads the shared
// string unlocked.
cppstring LastFolder()
{
    std::lock_guard<std::mutex> lock(gLastFolderMutex);
    return gLastChooserFolder;
}

bool IsFolder(const std::string& path) { return !path.empty() && g_file_test(path.c_str(), G_FILE_TEST_IS_DIR); }

// An empty folder stays empty; adding a slash would turn it into the root folder.
cppstring WithEndSlash(cppstring folder)
{
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    return folder;
}

// A folder of the installation (or of no absolute path) is never offered:
// a person's files do not go there.
bool IsOfferableFolder(const cppstring& folder)
{
    if (folder.empty() || folder[0] != L'/')
        return false;
    const cppstring top = WithEndSlash(OSGetTopLevelFolder());
    const cppstring inside = WithEndSlash(folder);
    // Both sides end in a slash, so with /opt/app as the installation, /opt/app/data is refused
    // but /opt/app2 is not. The comparison is by text alone; links are not followed.
    return top.empty() || inside.compare(0, top.size(), top) != 0;
}

// The folder of the current document's file, when it has one of its own.
cppstring DocumentFolder()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    // Stationery counts as having no folder of its own, so a new save does not start beside it.
    if (document == nullptr || document->Stationery || document->FileRef.GetPath().empty())
        return cppstring();
    return document->FileRef.GetFolder();
}

// A bare name typed in a chooser names a file of the folder it started in.
cppstring InStartFolder(const cppstring& chosen, const cppstring& folder)
{
    if (chosen.empty() || chosen[0] == L'/' || folder.empty())
        return chosen;
    return WithEndSlash(folder) + chosen;
}

void SetLastFolder(const cppstring& folder)
{
    std::lock_guard<std::mutex> lock(gLastFolderMutex);
    gLastChooserFolder = folder;
}

// Only the document kind has separate filters for opening and saving. A kind without a filter
// gives null, which OSGetFileFilters turns into an empty list.
const wchar_t* FilterKey(int32_t kind, bool forOpen)
{
    switch (kind)
    {
    case kFileKindDocument:
        return forOpen ? L"IDSX_NATIVE_FILE_OPEN_FILTER_QK" : L"IDSX_NATIVE_FILE_SAVE_FILTER_QK";
    case kFileKindExportText:
        return L"IDSX_EXPORT_TEXT_FILE_FILTER";
    case kFileKindLoggerDocument:
        return L"IDSX_BREVANTA_FILE_FILTER";
    case kFileKindMovie:
        return L"IDSX_MOVIE_FILE_FILTER";
    case kFileKindImage:
        return L"IDSX_IMAGE_FILE_FILTER";
    case kFileKindExportCSV:
        return L"IDSX_EXPORT_CSV_FILE_FILTER";
    default:
        return nullptr;
    }
}

// Describes the chooser for the hooks. The button texts here do not create buttons; each prepare
// callback adds the real ones, so the two must be kept in step.
GShownDialog Shown(const cppstring& title, const cppstring& folder, const cppstring& text,
                   std::vector<cppstring> buttons)
{
    GShownDialog shown;
    shown.kind = L"FileChooser";
    shown.title = title;
    shown.text = text;
    shown.buttons = std::move(buttons);
    shown.detail = folder;
    return shown;
}

// Lets the hooks answer for the person, or builds the chooser (only then:
// toolkit objects are made only when a person answers) and runs it; the
// chosen name comes back in chosen.  Choosers do not count as the main
// window's modal dialogs, so they do not go through its bookkeeping.
int Run(const GShownDialog& shown, Gtk::FileChooserAction action,
        const std::function<void(Gtk::FileChooserDialog&)>& prepare, cppstring& chosen)
{
    int response = 0;
    if (AnswerDialogByHook(shown, &response))
    {
        // A hook may answer the dialog without naming a path; clearing keeps an earlier value from
        // passing as the choice.
        if (!ChosenPathByHook(shown, &chosen))
            chosen.clear();
        return response;
    }
    if (AnswerUnansweredDialogByHook(shown, &response))
    {
        chosen.clear();
        return response;
    }
    Gtk::FileChooserDialog dialog(ConvertWideToUTF8(shown.title), action);
    // Dereferences the main window, which is why the public choosers assert it before they come
    // here.
    dialog.set_transient_for(*GetMainWindow());
    prepare(dialog);
    response = dialog.run();
    dialog.hide();
    // The name is read whatever the response was, and is empty when nothing is selected, so
    // callers must look at the response first.
    chosen = ConvertUTF8ToWide(dialog.get_filename());
    return response;
}

void SetFolder(Gtk::FileChooserDialog& dialog, const cppstring& folder)
{
    // An empty or missing folder leaves the toolkit's own default.
    if (!folder.empty())
        dialog.set_current_folder(ConvertWideToUTF8(folder));
}

// The typed name with the kind's extension when the name has none; the name
// of an existing folder stays as it is.
cppstring WithExtension(const cppstring& path, int32_t kind)
{
    const cppstring extension = GetFileExtensionForType(kind);
    const cppstring name = GetFileNameFromPath(path);
    // A dot anywhere in the name counts as an extension: "notes" gets one added, "notes.old" is
    // left alone. The folder test is last, so the disk is touched only when an extension would be
    // added.
    if (extension.empty() || name.empty() || name.find(L'.') != cppstring::npos || IsFolder(ConvertWideToUTF8(path)))
        return path;
    return path + GetStringByKey(L"IDSX_DOT") + extension;
}

// True whenever WithExtension would leave the path as it is, which includes names with some other
// extension and existing folders.
bool HasExtension(const cppstring& path, int32_t kind) { return WithExtension(path, kind) == path; }

void ReportUnexpectedButton()
{
    std::printf("Unexpected button clicked.\n");
    std::fflush(stdout);
}
}

// Tries the environment variable, then GLib's documents folder, then the home folder. The first
// three candidates must be absolute and exist; GLib's home folder, the last resort, need only be
// absolute. The result ends in a slash, or is empty when nothing fits.
cppstring GetUserDocumentsFolder()
{
    const char* variable = std::getenv("XDG_DOCUMENTS_DIR");
    if (variable != nullptr && variable[0] == '/' && IsFolder(variable))
        return WithEndSlash(ConvertUTF8ToWide(variable));
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    if (documents != nullptr && documents[0] == '/' && IsFolder(documents))
        return WithEndSlash(ConvertUTF8ToWide(documents));
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/' || !IsFolder(home))
        home = g_get_home_dir();
    return home != nullptr && home[0] == '/' ? WithEndSlash(ConvertUTF8ToWide(home)) : cppstring();
}

cppstring GetChooserStartFolder(bool forNewFile)
{
    // A lesson's work is not put beside the lesson, even when its folder
    // was the last one chosen (to open it).
    cppstring lesson;
    if (forNewFile)
        if (GApplicationBrain* brain = GetAppBrain())
            if (GDocument* document = brain->GetDocument())
                if (document->Stationery && !document->FileRef.GetPath().empty())
                    lesson = WithEndSlash(document->FileRef.GetFolder());
    // The document's folder goes before the last chosen one. Empty folders fail IsOfferableFolder
    // and are passed over. The lesson test matters for the last folder, since DocumentFolder
    // already gives nothing for stationery; both sides get an end slash so that spelling does not
    // hide a match.
    for (const cppstring& folder : {DocumentFolder(), LastFolder()})
        if (IsOfferableFolder(folder) && (lesson.empty() || WithEndSlash(folder) != lesson))
            return folder;
    return GetUserDocumentsFolder();
}

cppstring GetLastChooserFolder()
{
    std::lock_guard<std::mutex> lock(gLastFolderMutex);
    return gLastChooserFolder;
}

// An empty folder is never offerable, so this puts GetChooserStartFolder back to its state before
// any choice.
void ResetLastChooserFolderForTesting() { SetLastFolder(cppstring()); }

GFileFilterList OSGetFileFilters(int32_t kind, bool forOpen)
{
    const wchar_t* key = FilterKey(kind, forOpen);
    return key ? ParseFileFilterText(GetStringByKey(key)) : GFileFilterList();
}

// Starts in the folder the reference already names, if that may be offered. Any response but OK
// returns false and leaves both the reference and the remembered folder untouched.
bool OSUserSelectFile(GFileRef* ref, int32_t kind, const wchar_t* prompt)
{
    OSAssert(ref != nullptr, "GFileChooser_Linux", "OSUserSelectFile", __LINE__);
    OSAssert(GetMainWindow() != nullptr, "GFileChooser_Linux", "OSUserSelectFile", __LINE__);

    cppstring title = prompt ? cppstring(prompt) : GetStringByKey(L"IDSX_CHOOSE_FILE_PROMPT");
    cppstring folder;
    if (ref->OSIsDirectory())
        folder = ref->GetPath();
    else if (!ref->GetPath().empty())
        folder = ref->GetFolder();
    if (!IsOfferableFolder(folder))
        folder = GetChooserStartFolder();

    const GFileFilterList filters = OSGetFileFilters(kind, true);
    cppstring filterNames;
    for (const std::vector<cppstring>& filter : filters)
    {
        Trace(filter[0], "GFileChooser_Linux", "OSUserSelectFile", __LINE__);
        // The first entry of a filter is its name and the rest are patterns. The names, one per
        // line, become the text the hooks see.
        filterNames += (filterNames.empty() ? L"" : L"\n") + filter[0];
    }

    // Capturing by reference is sound because Run calls this before it returns, while the locals
    // still exist.
    auto prepare = [&](Gtk::FileChooserDialog& dialog)
    {
        dialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
        dialog.add_button(Gtk::Stock::OPEN, Gtk::RESPONSE_OK);
        SetFolder(dialog, folder);
        for (const std::vector<cppstring>& filter : filters)
        {
            // The dialog owns the filter from here on.
            Gtk::FileFilter* fileFilter = Gtk::manage(new Gtk::FileFilter());
            fileFilter->set_name(ConvertWideToUTF8(filter[0]));
            for (size_t i = 1; i < filter.size(); ++i)
                fileFilter->add_pattern(ConvertWideToUTF8(filter[i]));
            dialog.add_filter(*fileFilter);
        }
    };
    cppstring chosen;
    int response = Run(Shown(title, folder, filterNames, {L"Cancel", L"Open"}),
                       Gtk::FILE_CHOOSER_ACTION_OPEN, prepare, chosen);
    if (response != Gtk::RESPONSE_OK)
        return false;
    ref->SetPath(InStartFolder(chosen, folder));
    // Read back from the reference after SetPath, so the folder remembered is that of the file
    // just chosen.
    SetLastFolder(ref->GetFolder());
    return true;
}

// Settles the name to save under; it writes no file. It loops only when the person declines to
// replace a file whose name came from an added extension, and the reference is set only on
// success.
bool OSUserPutNewFile(int32_t kind, GFileRef* ref, const wchar_t* prompt)
{
    OSAssert(GetMainWindow() != nullptr, "GFileChooser_Linux", "OSUserPutNewFile", __LINE__);
    OSAssert(ref != nullptr, "GFileChooser_Linux", "OSUserPutNewFile", __LINE__);

    cppstring title = prompt ? cppstring(prompt) : GetStringByKey(L"IDSX_SAVE_FILE_PROMPT");
    cppstring folder;
    cppstring name;
    if (ref->OSIsDirectory())
        folder = ref->GetPath();
    else if (!ref->GetPath().empty() && !ref->IsStationery())
    {
        folder = ref->GetFolder();
        name = ref->GetFileName();
    }
    // Passing true keeps the start folder away from the lesson's own folder.
    if (!IsOfferableFolder(folder))
        folder = GetChooserStartFolder(true);
    if (name.empty())
        name = GetDefaultFileNameForType(kind);

    // Folder and name are captured by reference, so a second round shows the values set after a
    // refusal.
    auto prepare = [&](Gtk::FileChooserDialog& dialog)
    {
        dialog.set_do_overwrite_confirmation(true);
        // A name that gets its extension is asked about below, as it is saved.
        Gtk::FileChooserDialog* shown = &dialog;
        dialog.signal_confirm_overwrite().connect([shown, kind] {
            // GTK would ask about the typed name, but "notes" is saved with its extension added.
            // That name is accepted here without a question, and the final one is checked after
            // the dialog closes.
            return HasExtension(ConvertUTF8ToWide(shown->get_filename()), kind) ? Gtk::FILE_CHOOSER_CONFIRMATION_CONFIRM
                                                                             : Gtk::FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME;
        });
        dialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
        dialog.add_button(Gtk::Stock::SAVE, Gtk::RESPONSE_OK);
        dialog.set_current_name(ConvertWideToUTF8(name));
        SetFolder(dialog, folder);
    };
    // A name refused at the replace question and answered again ends the
    // save as a Cancel, so a chooser that repeats itself cannot loop.
    cppstring refused;
    for (;;)
    {
        cppstring chosen;
        int response = Run(Shown(title, folder, name, {L"Cancel", L"Save"}),
                           Gtk::FILE_CHOOSER_ACTION_SAVE, prepare, chosen);
        if (response == Gtk::RESPONSE_CANCEL)
            return false;
        // Closing the window gives neither Cancel nor OK, so it also ends here: a line is printed
        // and nothing is saved.
        if (response != Gtk::RESPONSE_OK)
        {
            ReportUnexpectedButton();
            return false;
        }
        const cppstring typed = InStartFolder(chosen, folder);
        const cppstring path = WithExtension(typed, kind);
        // Compared with the extension added, so typing the refused name with or without it counts
        // as the same answer.
        if (!refused.empty() && path == refused)
            return false;
        // When the path equals the typed name, the toolkit's own overwrite question has covered
        // it; asking again would put the question twice.
        if (path != typed && GFileRef(path, 0).OSExists())
        {
            const cppstring shownName = GFileRef(path, 0).GetFileName();
            if (!YesNo(ReplaceAll(GetStringByKey(L"IDSX_SAVE_FILE_REPLACE"), GetStringByKey(L"IDSX_SAVE_FILE_REPLACE_SUB"),
                                  shownName)))
            {
                // The chooser comes back in the folder, offering the name.
                const GFileRef asked(path, 0);
                // Set before the next round, so that the same answer ends the loop while a
                // different name goes on as usual.
                refused = path;
                folder = asked.GetFolder();
                name = shownName;
                continue;
            }
        }
        ref->SetPathAndKind(path, 0);
        return true;
    }
}

// Takes no start folder from the reference and does not update the remembered one.
bool OSUserSelectDirectory(GFileRef* ref)
{
    OSAssert(ref != nullptr, "GFileChooser_Linux", "OSUserSelectDirectory", __LINE__);
    OSAssert(GetMainWindow() != nullptr, "GFileChooser_Linux", "OSUserSelectDirectory", __LINE__);

    cppstring title = GetStringByKey(L"IDSX_SELECT_A_FOLDER");
    auto prepare = [](Gtk::FileChooserDialog& dialog)
    {
        dialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
        dialog.add_button(Gtk::Stock::OK, Gtk::RESPONSE_OK);
    };
    cppstring chosen;
    int response = Run(Shown(title, cppstring(), cppstring(), {L"Cancel", L"OK"}),
                       Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER, prepare, chosen);
    if (response == Gtk::RESPONSE_CANCEL)
        return false;
    if (response != Gtk::RESPONSE_OK)
    {
        ReportUnexpectedButton();
        return false;
    }
    if (chosen.empty())
        return false;
    // The stored path always ends in one slash: /home/u becomes /home/u/, while the root folder
    // stays as it is.
    if (chosen.back() != L'/')
        chosen += L'/';
    ref->SetPath(chosen);
    ref->SetIsDirectory(true);
    return true;
}
