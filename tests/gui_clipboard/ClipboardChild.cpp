#include "tests/gui_clipboard/ClipboardChild.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
const char kTaskVariable[] = "KELMORA_CLIPBOARD_CHILD";
const char kTextVariable[] = "KELMORA_CLIPBOARD_TEXT";
const char kParentVariable[] = "KELMORA_CLIPBOARD_PARENT";
const char kDummyTarget[] = "application/x-kelmora-test";

// --- The child's side: runs before the tests' main and never returns ---------

void ServeGet(GtkClipboard*, GtkSelectionData* data, guint, gpointer text)
{
    gtk_selection_data_set_text(data, static_cast<const char*>(text), -1);
}

void ServeClear(GtkClipboard*, gpointer) { gtk_main_quit(); }

// The serving child ends with the test program that started it, however
// long the tests take.
void EndWithTheParent()
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const char* parent = std::getenv(kParentVariable);
    if (parent == nullptr || std::strtol(parent, nullptr, 10) != long(getppid()))
        _exit(0);
}

[[noreturn]] void RunChildTask(const std::string& task)
{
    int argc = 0;
    char** argv = nullptr;
    gtk_init(&argc, &argv);
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    const char* text = std::getenv(kTextVariable);

    if (task.compare(0, 5, "read:") == 0)
    {
        GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern(task.c_str() + 5, FALSE));
        if (data == nullptr || data->length < 0)
            std::fputs("NONE", stdout);
        else
        {
            std::fputs("OK:", stdout);
            std::fwrite(data->data, 1, size_t(data->length), stdout);
        }
        if (data)
            gtk_selection_data_free(data);
    }
    else if (task == "serve")
    {
        GtkTargetEntry targets[] = {{const_cast<gchar*>("UTF8_STRING"), 0, 0}};
        char* kept = g_strdup(text ? text : "");
        gtk_clipboard_set_with_data(clipboard, targets, 1, ServeGet, ServeClear, kept);
        gdk_flush();
        std::fputs("READY\n", stdout);
        std::fflush(stdout);
        EndWithTheParent();
        gtk_main();
    }
    else if (task == "take")
    {
        GtkTargetEntry targets[] = {{const_cast<gchar*>(kDummyTarget), 0, 0}};
        gtk_clipboard_set_with_data(clipboard, targets, 1, ServeGet, nullptr, const_cast<char*>(""));
        gdk_flush();
        std::fputs("READY\n", stdout);
    }
    std::fflush(stdout);
    _exit(0);
}

struct ChildTaskRunner
{
    ChildTaskRunner()
    {
        if (const char* task = std::getenv(kTaskVariable))
            RunChildTask(task);
    }
};
const ChildTaskRunner gChildTaskRunner;

// --- The parent's side ----------------------------------------------------------

struct RunningChild
{
    GPid pid = 0;
    int out = -1;
};
RunningChild gServingChild;

bool StartChild(const std::string& task, const std::string& text, RunningChild* child)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, kTaskVariable, std::strlen(kTaskVariable)) != 0 &&
            std::strncmp(*entry, kTextVariable, std::strlen(kTextVariable)) != 0 &&
            std::strncmp(*entry, kParentVariable, std::strlen(kParentVariable)) != 0)
            variables.push_back(*entry);
    variables.push_back(std::string(kTaskVariable) + "=" + task);
    variables.push_back(std::string(kParentVariable) + "=" + std::to_string(long(getpid())));
    variables.push_back(std::string(kTextVariable) + "=" + text);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(&variable[0]);
    envp.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char* argv[] = {program, nullptr};
    return g_spawn_async_with_pipes(nullptr, argv, envp.data(), G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                    &child->pid, nullptr, &child->out, nullptr, nullptr) != FALSE;
}

// Runs the toolkit (so that this program answers the child's requests) and
// collects the child's output until it ends, or prints a line with the marker;
// unfinished only after a minute, far beyond any machine's slowness.
ClipboardChildResult Collect(RunningChild& child, const char* marker)
{
    ClipboardChildResult result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline)
    {
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(child.out, &ready);
        timeval wait = {0, 5000};
        if (select(child.out + 1, &ready, nullptr, nullptr, &wait) > 0)
        {
            char buffer[4096];
            ssize_t n = read(child.out, buffer, sizeof buffer);
            if (n > 0)
                result.output.append(buffer, size_t(n));
        }
        if (marker && result.output.find(marker) != std::string::npos)
        {
            result.finished = true;
            return result;
        }
        int status = 0;
        if (!ended && waitpid(child.pid, &status, WNOHANG) == child.pid)
            ended = true;
        if (ended)
        {
            // Whatever is left in the pipe.
            char buffer[4096];
            ssize_t n;
            while ((n = read(child.out, buffer, sizeof buffer)) > 0)
                result.output.append(buffer, size_t(n));
            close(child.out);
            g_spawn_close_pid(child.pid);
            child = RunningChild();
            result.finished = true;
            return result;
        }
    }
    return result;
}

ClipboardChildResult RunToEnd(const std::string& task, const std::string& text)
{
    RunningChild child;
    if (!StartChild(task, text, &child))
        return ClipboardChildResult();
    return Collect(child, nullptr);
}
}

ClipboardChildResult ReadClipboardInAnotherProgram(const std::string& target) { return RunToEnd("read:" + target, ""); }

ClipboardChildResult ServeClipboardTextInAnotherProgram(const std::string& text)
{
    if (gServingChild.pid != 0 || !StartChild("serve", text, &gServingChild))
        return ClipboardChildResult();
    return Collect(gServingChild, "READY\n");
}

ClipboardChildResult TakeClipboardInAnotherProgram() { return RunToEnd("take", ""); }

bool WaitForServingChild()
{
    if (gServingChild.pid == 0)
        return true;
    return Collect(gServingChild, nullptr).finished;
}
