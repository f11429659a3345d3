// The start-up benchmark's second yardstick: a plain gtkmm window that
// shows what the program's first page shows, made with toolkit calls alone:
// a menu bar of nine menus, a toolbar of four stock pictures and sixteen of
// the program's own (from the icons folder its first argument names), a
// line of status text and a page area that draws one line of text at its
// first expose, which then prints the same "First page drawn" line the
// program prints.
#include <gtkmm.h>

#include <string>

#include "bench/startup/YardstickArea.h"

int main(int argc, char* argv[])
{
    Gtk::Main kit(argc, argv);
    const std::string icons = argc > 1 ? std::string(argv[1]) + "/" : std::string();
    Gtk::Window window;
    SetOpeningSize(window);
    Gtk::VBox box(false, 0);

    Gtk::MenuBar menus;
    for (const char* title :
         {"_File", "_Edit", "E_xperiment", "_Data", "_Analyze", "_Insert", "_Options", "_Page", "_Help"})
        menus.append(*Gtk::manage(new Gtk::MenuItem(title, true)));
    box.pack_start(menus, Gtk::PACK_SHRINK);

    Gtk::Toolbar tools;
    tools.set_toolbar_style(Gtk::TOOLBAR_ICONS);
    for (const Gtk::BuiltinStockID& id : {Gtk::Stock::NEW, Gtk::Stock::OPEN, Gtk::Stock::SAVE, Gtk::Stock::PRINT})
        tools.append(*Gtk::manage(new Gtk::ToolButton(id)));
    const char* const pictures[] = {"toolbar_nextpage",   "toolbar_pages",    "toolbar_databrowser",
                                    "toolbar_datacollection", "toolbar_autoscale", "toolbar_zoomin",
                                    "toolbar_zoomout",    "toolbar_examine",  "toolbar_tangent",
                                    "toolbar_integral",   "toolbar_statistics", "toolbar_linearfit",
                                    "toolbar_curvefit",   "toolbar_storerun", "toolbar_keep",
                                    "toolbar_collect"};
    for (const char* picture : pictures)
    {
        Gtk::Image* image = Gtk::manage(new Gtk::Image(icons + picture + ".png"));
        if (std::string(picture) == "toolbar_pages")
            tools.append(*Gtk::manage(new Gtk::MenuToolButton(*image, "")));
        else
            tools.append(*Gtk::manage(new Gtk::ToolButton(*image)));
    }
    box.pack_start(tools, Gtk::PACK_SHRINK);

    Gtk::Label status("No device connected", Gtk::ALIGN_LEFT);
    box.pack_start(status, Gtk::PACK_SHRINK);
    YardstickArea area(0.8, 0.8, 1.0, "Type your text here.");
    box.pack_start(area);
    window.add(box);
    window.show_all();
    Gtk::Main::run(window);
    return 0;
}
