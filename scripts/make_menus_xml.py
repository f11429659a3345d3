#!/usr/bin/env python3
"""Writes Support/Menus.xml and prints the string keys its menus need.

Usage: scripts/make_menus_xml.py [checkout]
The menus are described below; the script writes the XML file and lists the
IDSX_ keys (with their English texts) that Support/LocalizableStrings.txt
does not define yet, in the strings-file grammar, on standard output.
"""
import os
import re
import sys

# Items that exist on other platforms only: the first members of the run-time
# families (their entries are made while the program runs) and items with no
# action here.
OTHER_PLATFORM = {"Rcn1", "PAP1", "DDS1", "DDH1", "DDO1", "DSO1", "DDE1", "DCO1", "DCO2", "IC01", "FS01",
                  "Prvw", "DelO", "vcap", "InsG", "GelP", "GelF", "AdZV", "AMOp", "TTOp", "AdOO", "HAOp",
                  "HTIP"}


class Node:
    def __init__(self, kind, cid=None, text=None, hot=None, children=None, dynamic=False, toggle=False,
                 key=None):
        self.kind = kind
        self.cid = cid
        self.text = text
        self.hot = hot
        self.children = children or []
        self.dynamic = dynamic
        self.toggle = toggle
        self.key = key


def I(cid, text, hot=None, toggle=False, key=None):
    return Node("item", cid, text, hot, toggle=toggle, key=key)


def P(cid, text, children, dynamic=False, hot=None, key=None):
    return Node("popup", cid, text, hot, children, dynamic=dynamic, key=key)


S = Node("sep")

NONE_DEVICES = "No Devices Found"

MENUBAR = [
    P("FILE", "~File", [
        I("FNew", "~New", "Ctrl+N"),
        I("FOpN", "~Open...", "Ctrl+O"),
        P("Rcnt", "Open ~Recent", [I("Rcn1", "Recent File")], dynamic=True),
        S,
        I("FSav", "~Save", "Ctrl+S"),
        I("FSas", "Save ~As...", "Shift+Ctrl+S"),
        S,
        P("ImSb", "~Import From", [
            I("ImTx", "~Text File..."),
            I("ImCV", "~CSV File..."),
            I("ImLO", "~Logged Experiment File..."),
            I("ImVX", "~Earlier Experiment File..."),
            I("ImTI", "~Graphing Calculator..."),
            I("ImDP", "~Handheld Data File..."),
        ]),
        P("ExSb", "~Export As", [
            I("ExTx", "~Text File..."),
            I("ExCS", "~CSV File..."),
            I("EGIS", "~GIS File..."),
            I("EGoo", "~Map Page..."),
        ]),
        P("ZQB_", "Handheld ~Logger", [
            I("ZQBO", "~Open File from Logger..."),
            I("ZQBA", "~Save File to Logger..."),
            I("ZQBI", "~Import File from Logger..."),
            I("ZQBD", "~Delete File on Logger..."),
        ]),
        S,
        I("fset", "File ~Settings..."),
        I("Pref", "~Preferences..."),
        S,
        I("PgSe", "Page Set~up..."),
        I("PrOp", "Print Op~tions..."),
        I("Prvw", "Print Pre~view"),
        I("Prin", "~Print...", "Ctrl+P"),
        I("PrGr", "Print ~Graph..."),
        I("PrDt", "Print ~Data Table..."),
        S,
        I("Quit", "~Quit", "Ctrl+Q"),
    ]),
    P("EDIT", "~Edit", [
        I("Undo", "~Undo", "Ctrl+Z"),
        I("Redo", "~Redo", "Shift+Ctrl+Z"),
        S,
        I("ECut", "Cu~t", "Ctrl+X"),
        I("ECpy", "~Copy", "Ctrl+C"),
        I("EPst", "~Paste", "Ctrl+V"),
        I("EClr", "C~lear"),
        I("Dele", "~Delete"),
        I("DelO", "Delete ~Object"),
        S,
        I("SAll", "Select ~All", "Ctrl+A"),
        I("SelN", "Select ~Next Object"),
        I("SelP", "Select P~revious Object"),
        S,
        I("Strk", "Stri~ke Out Cells"),
        I("Rstr", "Re~store Struck Cells"),
        S,
        P("TxSt", "Te~xt Style", [
            I("TxBd", "~Bold", "Ctrl+B", toggle=True),
            I("TxIt", "~Italic", "Ctrl+I", toggle=True),
            I("TxUn", "~Underline", "Ctrl+U", toggle=True),
            S,
            I("TxCo", "~Color..."),
            P("TxSz", "~Size", [I("FS01", "Font Size")]),
        ]),
        P("TxIn", "Insert S~ymbol", [I("IC01", "Symbol")]),
    ]),
    P("EXPR", "E~xperiment", [
        I("Coll", "~Collect", "Ctrl+R"),
        I("Keep", "~Keep", "Ctrl+K"),
        I("ExCo", "E~xtend Collection"),
        S,
        I("SvRn", "~Store Latest Run", "Ctrl+L"),
        I("ClRn", "Clear ~Latest Run"),
        S,
        P("Cnct", "Co~nnect Interface", [
            P("EWen", "~Wendle", [I("EWe0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")], dynamic=True),
            P("EPel", "~Pellquin", [I("EPe0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")], dynamic=True),
            P("EZuT", "USB ~Temperature Probe", [I("EZu0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")],
              dynamic=True),
            P("ETsa", "~Tessora", [I("ETs0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")], dynamic=True),
            P("EZQU", "~Brevanta", [I("EZQ0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")], dynamic=True),
            P("EHNT", "~Quistrel", [I("EHN0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")], dynamic=True),
            P("ETrv", "T~rivox", [I("ETr0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")], dynamic=True),
            P("EGPS", "~GPS Receiver", [I("EGP0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")], dynamic=True),
            P("EOHa", "~Balance", [I("EOH0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")], dynamic=True),
            P("ESpe", "~Spectrometer", [I("ESp0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")],
              dynamic=True),
            S,
            I("EADS", "Connect ~All Interfaces"),
        ]),
        P("DisC", "~Disconnect Interface", [I("ENIC", "No Interfaces Connected")], dynamic=True),
        I("EDiA", "Disconnect All Interfaces"),
        S,
        P("MBLs", "Set Up ~Sensors", [I("ENSC", "No Sensors Connected")], dynamic=True),
        I("ESIA", "Show All Interfaces"),
        I("EHIA", "Hide All Interfaces"),
        P("OffL", "Set Up Sensors ~Offline", [
            I("AdWe", "Wendle"),
            I("AdPe", "Pellquin"),
            I("AdTm", "USB Temperature Probe"),
            I("AdTs", "Tessora"),
            I("AdZQ", "Brevanta"),
            I("AdHN", "Quistrel"),
            I("AdTr", "Trivox"),
            I("AdGP", "GPS Receiver"),
            I("AdOh", "Balance"),
            I("AdOo", "Spectrometer"),
        ]),
        P("RMot", "~Remote Devices", [
            P("RMst", "Remote ~Sensors", [I("ENOR", "No Remote Sensors")], dynamic=True),
            P("RMrt", "Remote ~Runs", [], dynamic=True),
            S,
            P("RPel", "~Pellquin", [I("RPe0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")], dynamic=True),
            P("RTsa", "~Tessora", [I("RTs0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")], dynamic=True),
            P("RZQ_", "~Brevanta", [I("RZQ0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")], dynamic=True),
            P("RHNT", "~Quistrel", [I("RHN0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")], dynamic=True),
            P("RGPS", "~GPS Receiver", [I("RGP0", NONE_DEVICES, key="IDSX_MENU_NO_DEVICES_FOUND")],
              dynamic=True),
        ]),
        I("xCfg", "Data Collection Set~up...", "Ctrl+D"),
        S,
        P("CUni", "Change ~Units", [I("ENOU", "No Sensors with Units")], dynamic=True),
        P("Calb", "C~alibrate", [I("ENOC", "No Sensors to Calibrate")], dynamic=True),
        I("ZERO", "~Zero", "Ctrl+0"),
        I("Read", "Read Sensors ~Now"),
        I("ESwi", "Switch Temperature Units"),
    ]),
    P("DATA", "~Data", [
        I("DBrw", "Data ~Browser..."),
        S,
        I("DSet", "New ~Data Set"),
        I("MCol", "New ~Manual Column..."),
        I("CCol", "New ~Calculated Column..."),
        I("EMaC", "User ~Parameters..."),
        S,
        P("ShDS", "~Show Data Set", [I("DDS1", "Data Set")], dynamic=True),
        P("HdDS", "~Hide Data Set", [I("DDH1", "Data Set")], dynamic=True),
        P("DSOp", "Data Set ~Options", [I("DDO1", "Data Set")], dynamic=True),
        P("StDS", "S~ort Data Set", [I("DSO1", "Data Set")], dynamic=True),
        P("DlDS", "D~elete Data Set", [I("DDE1", "Data Set")], dynamic=True),
        S,
        P("ColO", "Column O~ptions", [I("DCO1", "Column")], dynamic=True),
        P("DelC", "Delete Col~umn", [I("DCO2", "Column")], dynamic=True),
        S,
        I("DelD", "Clear ~All Data"),
    ]),
    P("ANLZ", "~Analyze", [
        I("ExTg", "~Examine", "Ctrl+E"),
        I("InTg", "~Interpolate"),
        I("TgTg", "~Tangent"),
        I("Intg", "I~ntegral"),
        I("Stat", "~Statistics"),
        S,
        I("LnFt", "~Linear Fit"),
        I("CvFt", "~Curve Fit..."),
        I("Modl", "~Model..."),
        I("Intc", "Interpolation ~Calculator"),
        S,
        I("Lgnd", "Le~gend"),
        I("Pred", "Draw ~Prediction"),
        I("GMat", "Graph ~Match"),
        S,
        I("Zoom", "~Zoom In"),
        I("ZOut", "Zoom ~Out"),
        I("AScg", "~Autoscale", "Ctrl+J"),
        I("AScl", "Autoscale ~Larger"),
        I("ASc0", "Autoscale from ~0"),
        S,
        I("RpDs", "~Replay..."),
        I("RpLt", "Replay ~Latest Run"),
        P("vcap", "~Video Analysis", [], dynamic=True),
    ]),
    P("INST", "~Insert", [
        I("Graf", "~Graph"),
        P("AdGr", "~More Graphs", [
            I("HstG", "~Histogram"),
            I("FFTG", "~FFT Graph"),
            I("StrG", "~Strip Chart"),
        ]),
        I("Tabl", "~Table"),
        I("Text", "Te~xt"),
        I("Anno", "Text ~Annotation"),
        I("Cons", "~Parameter Control"),
        S,
        P("InsM", "M~eter", [
            I("Metr", "~Digital Meter"),
            I("Thrm", "~Thermometer"),
            I("Gage", "~Gauge"),
            I("AMet", "~Animated Meter"),
        ]),
        P("InsP", "P~icture", [
            I("Pict", "~Picture File..."),
            I("PiSA", "Picture ~Sequence..."),
            I("PiJQ", "Photo from ~Camera..."),
        ]),
        I("Moov", "~Movie..."),
        S,
        I("Rect", "~Rectangle"),
        I("Oval", "~Oval"),
        P("InsG", "Ge~l", [
            I("GelP", "Gel ~Picture..."),
            I("GelF", "Gel ~File..."),
        ]),
    ]),
    P("OPTS", "~Options", [
        I("GrOp", "~Graph Options..."),
        I("AdZV", "Graph Zoom Values..."),
        I("HsOp", "~Histogram Options..."),
        I("FFOp", "~FFT Graph Options..."),
        I("TbOp", "~Table Options..."),
        I("TxOp", "Te~xt Options..."),
        I("AnOp", "Text ~Annotation Options..."),
        I("CoOp", "~Parameter Control Options..."),
        S,
        I("DgOp", "~Meter Options..."),
        I("TmOp", "T~hermometer Options..."),
        I("GaOp", "Ga~uge Options..."),
        I("AAOp", "Animated Meter ~Options..."),
        I("AMOp", "Animated Meter Display..."),
        I("TTOp", "Text Tool Options..."),
        S,
        I("MvOp", "Mo~vie Options..."),
        I("PcOp", "P~icture Options..."),
        I("RcOp", "~Rectangle Options..."),
        I("OvOp", "O~val Options..."),
        I("AdOO", "Arrow Options..."),
        S,
        I("HEOp", "~Examine Options..."),
        I("HIOp", "~Integral Options..."),
        I("HTOp", "Interpolation ~Calculator Options..."),
        I("HSOp", "~Statistics Options..."),
        I("HLOp", "~Linear Fit Options..."),
        I("HCOp", "C~urve Fit Options..."),
        I("HFOp", "Mo~del Options..."),
        I("HPOp", "Ta~ngent Options..."),
        I("HAOp", "Annotation Helper Options..."),
        S,
        I("HHOp", "Sho~w Helpers"),
    ]),
    P("PAGE", "~Page", [
        I("PrPg", "~Previous Page", "Ctrl+PgUp"),
        I("NxPg", "~Next Page", "Ctrl+PgDn"),
        P("Goto", "~Go to Page", [I("PAP1", "Page")], dynamic=True),
        S,
        I("NwPg", "Ne~w Page"),
        I("DlPg", "~Delete Page"),
        I("PgOp", "Page ~Options..."),
        S,
        I("Link", "Link ~X Axes"),
        I("Ylnk", "Link ~Y Axes"),
        I("Unli", "~Unlink Axes"),
        S,
        P("Alig", "~Align", [
            I("Top_", "~Top Edges"),
            I("Botm", "~Bottom Edges"),
            I("Left", "~Left Edges"),
            I("Rght", "~Right Edges"),
            S,
            I("CntH", "Center ~Horizontally"),
            I("CntV", "Center ~Vertically"),
            S,
            I("Acrs", "Distribute ~Across"),
            I("Down", "Distribute ~Down"),
            S,
            I("WdSm", "Same ~Width"),
            I("HtSm", "Same H~eight"),
        ]),
        P("Layr", "A~rrange", [
            I("MvFr", "Bring to ~Front"),
            I("MvFw", "Bring For~ward"),
            I("MvBw", "Send Back~ward"),
            I("MvBk", "Send to ~Back"),
        ]),
        I("Lock", "~Lock Objects"),
        I("Unlk", "Unloc~k Objects"),
        I("Auto", "Auto Arra~nge"),
        S,
        I("UEnW", "Use ~Entire Window"),
        I("FulS", "~Full Screen", "F11"),
    ]),
    P("HELP", "~Help", [
        I("HLPR", "~Contents", "F1"),
        I("HTIP", "~Tips"),
        S,
        I("HAVX", "~About %APPNAME%"),
        I("HATL", "About ~Talbrix"),
    ]),
    P("DEBG", "De~bug", [
        I("DTRC", "Dump Application State"),
        I("ToLg", "Toggle Log File"),
        I("StOn", "Stress Test On"),
        I("StOf", "Stress Test Off"),
        I("DUNP", "Dump Unit Conversions"),
        I("DTS1", "Test Step"),
        I("Stai", "Show Statistics"),
        I("DCAu", "Clear Auto-Created Flags"),
        I("DVX4", "Dump Experiment File"),
        I("DFGS", "Force Graph Size"),
        I("DJAW", "Test Window"),
        I("ZQTe", "Logger Test"),
        I("ASca", "Autoscale Graphs"),
        I("GraM", "Graph Match Test"),
        I("Heat", "Heat Pulse"),
        I("OOTb", "Spectrometer Test"),
        I("PagL", "Page List"),
    ]),
]


def rmb(key, name, children):
    return (key, name, children)


GRAPH_COMMON = [
    I("ExTg", "~Examine"), I("TgTg", "~Tangent"), I("InTg", "~Interpolate"), I("Intg", "I~ntegral"),
    I("Stat", "~Statistics"), I("LnFt", "~Linear Fit"), I("CvFt", "~Curve Fit..."), S,
    I("Zoom", "~Zoom In"), I("ZOut", "Zoom ~Out"), I("AScg", "~Autoscale"), S,
]

RMB = [
    rmb("IDSX_RMB_PAGE", "PageRMBMenu", [
        I("EPst", "~Paste"), I("SAll", "Select ~All"), S, I("NwPg", "Ne~w Page"), I("PgOp", "Page ~Options..."),
        I("Auto", "Auto Arra~nge"), S, I("PaHe", "Help on Pages")]),
    rmb("IDSX_RMB_GRAPH_CARTESIAN", "GraphCartesianRMBMenu", GRAPH_COMMON + [
        I("Lgnd", "Le~gend"), I("Pred", "Draw ~Prediction"),
        P("ColO", "Column O~ptions", [], dynamic=True), S,
        I("GrOp", "~Graph Options..."), S, I("ECpy", "~Copy"), I("Dele", "~Delete"), S,
        I("GCHe", "Help on Graphs"), I("HTHe", "Help on Tangents")]),
    rmb("IDSX_RMB_GRAPH_HISTOGRAM", "GraphHistogramRMBMenu", [
        I("Zoom", "~Zoom In"), I("ZOut", "Zoom ~Out"), I("AScg", "~Autoscale"), S,
        I("HsOp", "~Histogram Options..."), S, I("ECpy", "~Copy"), I("Dele", "~Delete"), S,
        I("GHHe", "Help on Histograms")]),
    rmb("IDSX_RMB_GRAPH_FFT", "GraphFFTRMBMenu", [
        I("ExTg", "~Examine"), I("Zoom", "~Zoom In"), I("ZOut", "Zoom ~Out"), I("AScg", "~Autoscale"), S,
        I("FFOp", "~FFT Graph Options..."), S, I("ECpy", "~Copy"), I("Dele", "~Delete"), S,
        I("GFHe", "Help on FFT Graphs")]),
    rmb("IDSX_RMB_TABLE", "TableRMBMenu", [
        I("ECut", "Cu~t"), I("ECpy", "~Copy"), I("EPst", "~Paste"), I("EClr", "C~lear"), I("Dele", "~Delete"), S,
        I("Strk", "Stri~ke Out Cells"), I("Rstr", "Re~store Struck Cells"), S,
        I("MCol", "New ~Manual Column..."), I("CCol", "New ~Calculated Column..."),
        P("ColO", "Column O~ptions", [], dynamic=True),
        P("DSOp", "Data Set ~Options", [], dynamic=True),
        P("StDS", "S~ort Data Set", [], dynamic=True), S,
        I("TbOp", "~Table Options..."), S, I("TaHe", "Help on Tables")]),
    rmb("IDSX_RMB_TEXT", "TextRMBMenu", [
        I("ECut", "Cu~t"), I("ECpy", "~Copy"), I("EPst", "~Paste"), S, I("TxOp", "Te~xt Options..."), S,
        I("TeHe", "Help on Text")]),
    rmb("IDSX_RMB_TEXT_ANNOTATION", "TextAnnotationRMBMenu", [
        I("AnOp", "Text ~Annotation Options..."), I("Dele", "~Delete"), S, I("TAHe", "Help on Text Annotations")]),
    rmb("IDSX_RMB_CONSTANT", "ConstantRMBMenu", [
        I("CoOp", "~Parameter Control Options..."), I("Dele", "~Delete"), S,
        I("CoHe", "Help on Parameter Controls")]),
    rmb("IDSX_RMB_METER", "MeterRMBMenu", [
        I("DgOp", "~Meter Options..."), I("Dele", "~Delete"), S, I("DMHe", "Help on Meters")]),
    rmb("IDSX_RMB_THERMOMETER", "ThermometerRMBMenu", [
        I("TmOp", "T~hermometer Options..."), I("Dele", "~Delete"), S, I("ThHe", "Help on Thermometers")]),
    rmb("IDSX_RMB_GAUGE", "GaugeRMBMenu", [
        I("GaOp", "Ga~uge Options..."), I("Dele", "~Delete"), S, I("GaHe", "Help on Gauges")]),
    rmb("IDSX_RMB_ANIMATEDMETER", "AnimatedMeterRMBMenu", [
        I("AAOp", "Animated Meter ~Options..."), I("Dele", "~Delete"), S, I("AMHe", "Help on Animated Meters")]),
    rmb("IDSX_RMB_ARROWHEAD", "ArrowheadRMBMenu", [
        I("Dele", "~Delete"), S, I("ArHe", "Help on Arrows")]),
    rmb("IDSX_RMB_RECTANGLE", "RectangleRMBMenu", [
        I("RcOp", "~Rectangle Options..."), I("Dele", "~Delete"), S, I("ReHe", "Help on Rectangles")]),
    rmb("IDSX_RMB_OVAL", "OvalRMBMenu", [
        I("OvOp", "O~val Options..."), I("Dele", "~Delete"), S, I("OvHe", "Help on Ovals")]),
    rmb("IDSX_RMB_PICTURE", "PictureRMBMenu", [
        I("PcOp", "P~icture Options..."), I("Dele", "~Delete"), S, I("PiHe", "Help on Pictures")]),
    rmb("IDSX_RMB_MOVIE", "MovieRMBMenu", [
        I("MvOp", "Mo~vie Options..."), I("Dele", "~Delete"), S, I("MoHe", "Help on Movies")]),
    rmb("IDSX_RMB_DATA_BROWSER", "DataBrowserRMBMenu", [
        I("DSet", "New ~Data Set"), I("MCol", "New ~Manual Column..."), S, I("DBHe", "Help on the Data Browser")]),
    rmb("IDSX_RMB_HELPER_EXAMINE", "HelperExamineRMBMenu", [
        I("HEOp", "~Examine Options..."), I("Dele", "~Delete"), S, I("HEHe", "Help on Examine")]),
    rmb("IDSX_RMB_HELPER_INTEGRAL", "HelperIntegralRMBMenu", [
        I("HIOp", "~Integral Options..."), I("Dele", "~Delete"), S, I("HIHe", "Help on Integrals")]),
    rmb("IDSX_RMB_HELPER_INTERPCALC", "HelperInterpCalcRMBMenu", [
        I("HTOp", "Interpolation ~Calculator Options..."), I("Dele", "~Delete"), S,
        I("HPHe", "Help on the Interpolation Calculator")]),
    rmb("IDSX_RMB_HELPER_STATISTICS", "HelperStatisticsRMBMenu", [
        I("HSOp", "~Statistics Options..."), I("Dele", "~Delete"), S, I("HSHe", "Help on Statistics")]),
    rmb("IDSX_RMB_HELPER_LINEARFIT", "HelperLinearFitRMBMenu", [
        I("HLOp", "~Linear Fit Options..."), I("Dele", "~Delete"), S, I("HLHe", "Help on Linear Fits")]),
    rmb("IDSX_RMB_HELPER_CURVEFIT", "HelperCurveFitRMBMenu", [
        I("HCOp", "C~urve Fit Options..."), I("Dele", "~Delete"), S, I("HCHe", "Help on Curve Fits")]),
    rmb("IDSX_RMB_HELPER_LEGEND", "HelperLegendRMBMenu", [
        I("HPOp", "Legend ~Options..."), I("Dele", "~Delete"), S, I("HlHe", "Help on Legends")]),
]

# (command, label, tooltip, icon file or None)
TOOLBAR = [
    ("FNew", "New", "New experiment", None),
    ("FOpN", "Open", "Open an experiment file", None),
    ("FSav", "Save", "Save the experiment", None),
    ("Prin", "Print", "Print the current page", None),
    "|",
    ("PrPg", "Previous Page", "Go to the previous page", "toolbar_prevpage"),
    ("NxPg", "Next Page", "Go to the next page", "toolbar_nextpage"),
    ("PagL", "Pages", "Go to a page", "toolbar_pages"),
    "|",
    ("DBrw", "Data Browser", "Show the data browser", "toolbar_databrowser"),
    ("xCfg", "Data Collection", "Set up data collection", "toolbar_datacollection"),
    "|",
    ("AScg", "Autoscale", "Autoscale the graph", "toolbar_autoscale"),
    ("Zoom", "Zoom In", "Zoom in on the graph", "toolbar_zoomin"),
    ("ZOut", "Zoom Out", "Zoom out of the graph", "toolbar_zoomout"),
    "|",
    ("ExTg", "Examine", "Examine the graph", "toolbar_examine"),
    ("TgTg", "Tangent", "Draw a tangent line", "toolbar_tangent"),
    ("Intg", "Integral", "Integrate the selected data", "toolbar_integral"),
    ("Stat", "Statistics", "Statistics of the selected data", "toolbar_statistics"),
    ("LnFt", "Linear Fit", "Fit a straight line", "toolbar_linearfit"),
    ("CvFt", "Curve Fit", "Fit a curve", "toolbar_curvefit"),
    "|",
    ("SvRn", "Store Latest Run", "Store the latest run", "toolbar_storerun"),
    ("ZERO", "Zero", "Zero the sensors", "toolbar_zero"),
    ("GraM", "Graph Match", "Start a graph match", "toolbar_graphmatch"),
    ("Keep", "Keep", "Keep the current values as a point", "toolbar_keep"),
    ("Coll", "Collect", "Start data collection", "toolbar_collect"),
]


def slug(text):
    s = re.sub(r"[^A-Za-z0-9]+", "_", text.replace("~", "")).strip("_").upper()
    return s


class Keys:
    def __init__(self):
        self.keys = {}

    def add(self, key, text):
        if key in self.keys and self.keys[key] != text:
            raise SystemExit("key %s has two texts: %r %r" % (key, self.keys[key], text))
        self.keys[key] = text
        return key


KEYS = Keys()


def menu_key(node):
    if node.key:
        return KEYS.add(node.key, node.text)
    base = "IDSX_MENU_" + slug(node.text)
    key = base
    if key in KEYS.keys and KEYS.keys[key] != node.text:
        key = base + "_" + node.cid.upper().rstrip("_")
    return KEYS.add(key, node.text)


def attr_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace('"', "&quot;")


def write_node(node, out, depth, used):
    pad = "  " * depth
    if node.kind == "sep":
        # The XML reader ends an element name at a space only: keep one before "/>".
        out.append(pad + "<MENUITEM_SEPARATOR />")
        return
    used.add(node.cid)
    attrs = ['MenuResourceID="%s"' % node.cid, 'MenuName="%s"' % menu_key(node)]
    if node.hot:
        attrs.append('MenuHotKey="%s"' % attr_escape(node.hot))
    if node.dynamic:
        attrs.append('DynamicMenu="1"')
    if node.toggle:
        attrs.append('ToggleMenu="1"')
    if node.cid in OTHER_PLATFORM:
        attrs.append('UseWindows="1" UseLinux="0"')
    if node.kind == "item":
        out.append(pad + "<MENUITEM %s/>" % " ".join(attrs))
        return
    if not node.children:
        out.append(pad + "<MENUPOPUP %s/>" % " ".join(attrs))
        return
    out.append(pad + "<MENUPOPUP %s>" % " ".join(attrs))
    for child in node.children:
        write_node(child, out, depth + 1, used)
    out.append(pad + "</MENUPOPUP>")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    used = set()
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<Menus>", "<MenuBar>"]
    for node in MENUBAR:
        write_node(node, out, 1, used)
    out.append("</MenuBar>")
    out.append("<TOOLBARGROUP>")
    out.append('  <TOOLBAR ToolBarName="KelmoraToolBar">')
    for entry in TOOLBAR:
        if entry == "|":
            out.append("    <TOOLBARITEM_SEPARATOR />")
            continue
        cid, label, tip, icon = entry
        used.add(cid)
        label_key = KEYS.add("IDSX_TB_" + slug(label), label)
        tip_key = KEYS.add("IDSX_TT_" + slug(tip), tip)
        attrs = 'MenuResourceID="%s" ToolBarLabel="%s" ToolTip="%s"' % (cid, label_key, tip_key)
        if icon:
            attrs += ' ToolbarIconFile="%s"' % icon
        out.append("    <TOOLBARITEM %s/>" % attrs)
    out.append("  </TOOLBAR>")
    out.append("</TOOLBARGROUP>")
    out.append("<RMBMENUGROUP>")
    for key, name, children in RMB:
        KEYS.add(key, name)
        out.append('  <MENUPOPUP MenuName="%s">' % key)
        for child in children:
            write_node(child, out, 2, used)
        out.append("  </MENUPOPUP>")
    out.append("</RMBMENUGROUP>")
    out.append("</Menus>")
    with open(os.path.join(root, "Support", "Menus.xml"), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")

    ids = open(os.path.join(root, "core", "menus", "GMenuCommandIDs.h"), encoding="utf-8").read()
    fixed = set(re.findall(r'inline const MenuCommandID \w+ = L"(\w+)";', ids))
    missing = sorted(fixed - used)
    unknown = sorted(used - fixed)
    if missing or unknown:
        raise SystemExit("not placed: %s; unknown: %s" % (missing, unknown))

    defined = set()
    for name in ("LocalizableStrings.txt", "EnglishStrings.txt"):
        path = os.path.join(root, "Support", name)
        for line in open(path, encoding="utf-8"):
            m = re.match(r"\s*(IDSX_\w+)", line)
            if m:
                defined.add(m.group(1))
    for key in sorted(KEYS.keys):
        if key not in defined:
            print('%-40s "%s"' % (key, KEYS.keys[key].replace('"', '\\"')))


if __name__ == "__main__":
    main()
