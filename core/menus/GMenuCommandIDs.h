// Command IDs: every command of the menu bar, the toolbar, the keyboard
// accelerators and the right-button menus is named by a four-character text
// such as "FNew".  The same text names the toolkit action, the entry in
// Menus.xml and the case of the dispatcher.  Case matters: "HLHe" and "HlHe"
// are two commands.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

// An alias, not a type of its own, so the compiler accepts any cppstring as an ID and a misspelt
// text still compiles. The lookups in GMenuRefresh.cpp and GMenuUIText.cpp compare against text
// literals rather than these constants, so changing an ID's text means changing those literals as
// well.
typedef cppstring MenuCommandID;

// The fixed set, in the order of creation: ten runs, each opened by the ID of
// a top-level menu.  Inline variables, so they exist before any code of the
// menus layer runs.
namespace MenuIDs
{
// --- FILE
inline const MenuCommandID FILE = L"FILE";
// Worked number for the packed form: F is 0x46, N 0x4E, e 0x65 and w 0x77, and the first character
// goes in the lowest byte, so the number is 0x77654E46. Stored on a little-endian machine, its
// bytes read "FNew" in order.
inline const MenuCommandID FNew = L"FNew";
// Ends in a capital N. GetStockIDForCommand compares exactly, so "FOpn" would find no stock icon
// and the item would be built from its own text instead.
inline const MenuCommandID FOpN = L"FOpN";
inline const MenuCommandID Rcnt = L"Rcnt";
// Does not collide with the first item of the run-time family "Rcn": that one is named "_Rcn1",
// and the leading underscore keeps the two apart.
inline const MenuCommandID Rcn1 = L"Rcn1";
// Differs from the next ID only in the last letter, yet the two get different stock icons,
// gtk-save and gtk-save-as.
inline const MenuCommandID FSav = L"FSav";
inline const MenuCommandID FSas = L"FSas";
// The underscore is the last character here, so the rule that only run-time names start with "_"
// still holds. It also fills the ID up to four characters, which the packed number requires.
inline const MenuCommandID ZQB_ = L"ZQB_";
inline const MenuCommandID ZQBO = L"ZQBO";
inline const MenuCommandID ZQBA = L"ZQBA";
inline const MenuCommandID ZQBD = L"ZQBD";
inline const MenuCommandID ZQBI = L"ZQBI";
inline const MenuCommandID ImSb = L"ImSb";
inline const MenuCommandID ImTI = L"ImTI";
inline const MenuCommandID ImVX = L"ImVX";
inline const MenuCommandID ImTx = L"ImTx";
inline const MenuCommandID ImCV = L"ImCV";
inline const MenuCommandID ImDP = L"ImDP";
inline const MenuCommandID ImLO = L"ImLO";
inline const MenuCommandID ExSb = L"ExSb";
inline const MenuCommandID ExTx = L"ExTx";
inline const MenuCommandID EGIS = L"EGIS";
inline const MenuCommandID EGoo = L"EGoo";
inline const MenuCommandID ExCS = L"ExCS";
inline const MenuCommandID PgSe = L"PgSe";
// One letter away from PgOp in the PAGE run; both are valid IDs, so a slip between them is not
// caught by the compiler.
inline const MenuCommandID PrOp = L"PrOp";
// Has no entry in the stock table, unlike Prin below, so MenuTreeToUIString takes its label from
// the menu record.
inline const MenuCommandID Prvw = L"Prvw";
inline const MenuCommandID Prin = L"Prin";
inline const MenuCommandID PrDt = L"PrDt";
inline const MenuCommandID PrGr = L"PrGr";
inline const MenuCommandID Pref = L"Pref";
// Starts with a small letter, which is part of the ID: f packs as 0x66, while F would pack as 0x46
// and give another number.
inline const MenuCommandID fset = L"fset";
inline const MenuCommandID Quit = L"Quit";
// --- EDIT
inline const MenuCommandID EDIT = L"EDIT";
// This ID and Redo, ECut, ECpy, EPst, EClr, Dele and SAll of this run are in the stock table.
// Their menu items are requested with a stock icon and no label, so the text in the menu record is
// not used for them.
inline const MenuCommandID Undo = L"Undo";
inline const MenuCommandID Redo = L"Redo";
inline const MenuCommandID ECut = L"ECut";
inline const MenuCommandID ECpy = L"ECpy";
inline const MenuCommandID EPst = L"EPst";
inline const MenuCommandID EClr = L"EClr";
inline const MenuCommandID Dele = L"Dele";
inline const MenuCommandID DelO = L"DelO";
inline const MenuCommandID TxSt = L"TxSt";
inline const MenuCommandID TxBd = L"TxBd";
inline const MenuCommandID TxIt = L"TxIt";
inline const MenuCommandID TxUn = L"TxUn";
inline const MenuCommandID TxCo = L"TxCo";
inline const MenuCommandID TxSz = L"TxSz";
// Digits are allowed as long as one character is not a digit: F and S are enough to select the
// packed form, 0x31305346. An ID of four digits, such as "0101", would be read as the decimal
// number 101 instead.
inline const MenuCommandID FS01 = L"FS01";
inline const MenuCommandID TxIn = L"TxIn";
// The run-time family "IC" padded to two digits gives "_IC01" for number 1, so only the underscore
// separates that name from this fixed ID.
inline const MenuCommandID IC01 = L"IC01";
inline const MenuCommandID SAll = L"SAll";
inline const MenuCommandID SelN = L"SelN";
inline const MenuCommandID SelP = L"SelP";
inline const MenuCommandID Strk = L"Strk";
inline const MenuCommandID Rstr = L"Rstr";
// --- EXPR
inline const MenuCommandID EXPR = L"EXPR";
inline const MenuCommandID Coll = L"Coll";
inline const MenuCommandID SvRn = L"SvRn";
inline const MenuCommandID ClRn = L"ClRn";
// A conditional toolbar item: GetConditionalToolItemVisibility shows it while the UserCollectMode
// of the collection record is 1 or 2 and hides it for other modes.
inline const MenuCommandID Keep = L"Keep";
inline const MenuCommandID ExCo = L"ExCo";
inline const MenuCommandID Cnct = L"Cnct";
inline const MenuCommandID EWen = L"EWen";
// The last character is the digit zero, and it is all that distinguishes this ID from EWen. The
// same pattern returns below, for instance in EPel and EPe0 or RGPS and RGP0, so a comparison by
// the first three characters would merge two commands.
inline const MenuCommandID EWe0 = L"EWe0";
inline const MenuCommandID EPel = L"EPel";
inline const MenuCommandID EPe0 = L"EPe0";
inline const MenuCommandID EZuT = L"EZuT";
inline const MenuCommandID EZu0 = L"EZu0";
inline const MenuCommandID EGPS = L"EGPS";
inline const MenuCommandID EGP0 = L"EGP0";
inline const MenuCommandID ETsa = L"ETsa";
inline const MenuCommandID ETs0 = L"ETs0";
inline const MenuCommandID EOHa = L"EOHa";
// The second character is the letter O and the last one the digit zero. They pack as 0x4F and
// 0x30, so typing one for the other gives a different ID.
inline const MenuCommandID EOH0 = L"EOH0";
inline const MenuCommandID ESpe = L"ESpe";
inline const MenuCommandID ESp0 = L"ESp0";
inline const MenuCommandID EHNT = L"EHNT";
inline const MenuCommandID EHN0 = L"EHN0";
inline const MenuCommandID ETrv = L"ETrv";
inline const MenuCommandID ETr0 = L"ETr0";
inline const MenuCommandID EZQU = L"EZQU";
// Shares its last three characters with RZQ0 further down; only the first letter tells them apart.
inline const MenuCommandID EZQ0 = L"EZQ0";
inline const MenuCommandID DisC = L"DisC";
inline const MenuCommandID EDiA = L"EDiA";
inline const MenuCommandID ENIC = L"ENIC";
inline const MenuCommandID MBLs = L"MBLs";
inline const MenuCommandID ESIA = L"ESIA";
inline const MenuCommandID EHIA = L"EHIA";
inline const MenuCommandID EADS = L"EADS";
inline const MenuCommandID ENSC = L"ENSC";
inline const MenuCommandID OffL = L"OffL";
inline const MenuCommandID AdWe = L"AdWe";
inline const MenuCommandID AdPe = L"AdPe";
inline const MenuCommandID AdTm = L"AdTm";
inline const MenuCommandID AdGP = L"AdGP";
inline const MenuCommandID AdTs = L"AdTs";
inline const MenuCommandID AdOh = L"AdOh";
// Differs from AdOO in the OPTS run only in the case of the last letter, so a comparison that
// ignores case would confuse the two.
inline const MenuCommandID AdOo = L"AdOo";
inline const MenuCommandID AdHN = L"AdHN";
inline const MenuCommandID AdTr = L"AdTr";
inline const MenuCommandID AdZQ = L"AdZQ";
inline const MenuCommandID xCfg = L"xCfg";
inline const MenuCommandID RMot = L"RMot";
inline const MenuCommandID RMst = L"RMst";
// ENOR, ENOU and ENOC differ only in the last letter, so all four characters have to be compared.
inline const MenuCommandID ENOR = L"ENOR";
inline const MenuCommandID RMrt = L"RMrt";
inline const MenuCommandID RPel = L"RPel";
inline const MenuCommandID RPe0 = L"RPe0";
inline const MenuCommandID RGPS = L"RGPS";
inline const MenuCommandID RGP0 = L"RGP0";
inline const MenuCommandID RTsa = L"RTsa";
inline const MenuCommandID RTs0 = L"RTs0";
inline const MenuCommandID RZQ_ = L"RZQ_";
inline const MenuCommandID RZQ0 = L"RZQ0";
inline const MenuCommandID RHNT = L"RHNT";
inline const MenuCommandID RHN0 = L"RHN0";
inline const MenuCommandID CUni = L"CUni";
inline const MenuCommandID ENOU = L"ENOU";
inline const MenuCommandID Calb = L"Calb";
inline const MenuCommandID ENOC = L"ENOC";
// A conditional toolbar item that follows the document's ShowZeroOnToolbar setting. The text is
// four letters, so its number is the packed 0x4F52455A and not 0.
inline const MenuCommandID ZERO = L"ZERO";
inline const MenuCommandID Read = L"Read";
inline const MenuCommandID ESwi = L"ESwi";
// --- DATA
inline const MenuCommandID DATA = L"DATA";
inline const MenuCommandID DBrw = L"DBrw";
inline const MenuCommandID DSet = L"DSet";
// The first of seven IDs that GMenuRefresh.cpp uses as submenus for run-time items; the others are
// HdDS, DSOp, StDS, DlDS, ColO and DelC. Renaming one requires the same change in the kDataGroups
// table there, or GetDataMenuPlaceholderID returns an ID that no menu has.
inline const MenuCommandID ShDS = L"ShDS";
// The run-time items of ShDS use the family "DDS", so the item at position 1 is "_DDS1" and not
// this ID.
inline const MenuCommandID DDS1 = L"DDS1";
inline const MenuCommandID HdDS = L"HdDS";
inline const MenuCommandID DDH1 = L"DDH1";
inline const MenuCommandID DSOp = L"DSOp";
inline const MenuCommandID DDO1 = L"DDO1";
inline const MenuCommandID StDS = L"StDS";
// Three letters are shared with the run-time family "DSO" of StDS, whose names carry the extra
// underscore, as in "_DSO1".
inline const MenuCommandID DSO1 = L"DSO1";
inline const MenuCommandID DlDS = L"DlDS";
inline const MenuCommandID DDE1 = L"DDE1";
inline const MenuCommandID MCol = L"MCol";
inline const MenuCommandID CCol = L"CCol";
inline const MenuCommandID EMaC = L"EMaC";
inline const MenuCommandID ColO = L"ColO";
inline const MenuCommandID DCO1 = L"DCO1";
// Its run-time items use the family "DEC", not the "DCO" that the neighbouring fixed IDs suggest:
// position 3 gives "_DEC3".
inline const MenuCommandID DelC = L"DelC";
inline const MenuCommandID DCO2 = L"DCO2";
inline const MenuCommandID DelD = L"DelD";
// --- ANLZ
inline const MenuCommandID ANLZ = L"ANLZ";
inline const MenuCommandID RpDs = L"RpDs";
inline const MenuCommandID RpLt = L"RpLt";
inline const MenuCommandID vcap = L"vcap";
inline const MenuCommandID ExTg = L"ExTg";
// Differs from Intg two lines down only in the case of the third letter. The numbers stay distinct
// as well: 0x67546E49 here and 0x67746E49 for Intg.
inline const MenuCommandID InTg = L"InTg";
inline const MenuCommandID TgTg = L"TgTg";
inline const MenuCommandID Intg = L"Intg";
inline const MenuCommandID Intc = L"Intc";
inline const MenuCommandID Stat = L"Stat";
inline const MenuCommandID LnFt = L"LnFt";
inline const MenuCommandID CvFt = L"CvFt";
inline const MenuCommandID Modl = L"Modl";
inline const MenuCommandID Lgnd = L"Lgnd";
inline const MenuCommandID Zoom = L"Zoom";
inline const MenuCommandID ZOut = L"ZOut";
// ASca, AScl, ASc0 and, in the DEBG run, AScg share their first three characters.
inline const MenuCommandID ASca = L"ASca";
inline const MenuCommandID AScl = L"AScl";
inline const MenuCommandID ASc0 = L"ASc0";
inline const MenuCommandID Pred = L"Pred";
inline const MenuCommandID GMat = L"GMat";
// --- INST
inline const MenuCommandID INST = L"INST";
inline const MenuCommandID Graf = L"Graf";
inline const MenuCommandID AdGr = L"AdGr";
inline const MenuCommandID HstG = L"HstG";
inline const MenuCommandID FFTG = L"FFTG";
inline const MenuCommandID StrG = L"StrG";
inline const MenuCommandID Tabl = L"Tabl";
inline const MenuCommandID Moov = L"Moov";
inline const MenuCommandID InsP = L"InsP";
inline const MenuCommandID Pict = L"Pict";
inline const MenuCommandID PiSA = L"PiSA";
inline const MenuCommandID PiJQ = L"PiJQ";
inline const MenuCommandID InsM = L"InsM";
inline const MenuCommandID Metr = L"Metr";
inline const MenuCommandID Thrm = L"Thrm";
inline const MenuCommandID Gage = L"Gage";
inline const MenuCommandID AMet = L"AMet";
inline const MenuCommandID Cons = L"Cons";
inline const MenuCommandID Text = L"Text";
inline const MenuCommandID Anno = L"Anno";
inline const MenuCommandID Rect = L"Rect";
inline const MenuCommandID Oval = L"Oval";
inline const MenuCommandID InsG = L"InsG";
inline const MenuCommandID GelP = L"GelP";
inline const MenuCommandID GelF = L"GelF";
// --- OPTS
inline const MenuCommandID OPTS = L"OPTS";
inline const MenuCommandID GrOp = L"GrOp";
inline const MenuCommandID AdZV = L"AdZV";
// Differs from HSOp later in this run only in the case of the second letter: 0x704F7348 here,
// 0x704F5348 there. A table keyed without regard to case would lose one of them.
inline const MenuCommandID HsOp = L"HsOp";
inline const MenuCommandID FFOp = L"FFOp";
inline const MenuCommandID TbOp = L"TbOp";
inline const MenuCommandID MvOp = L"MvOp";
inline const MenuCommandID PcOp = L"PcOp";
inline const MenuCommandID AMOp = L"AMOp";
inline const MenuCommandID DgOp = L"DgOp";
inline const MenuCommandID TmOp = L"TmOp";
inline const MenuCommandID GaOp = L"GaOp";
inline const MenuCommandID AAOp = L"AAOp";
inline const MenuCommandID CoOp = L"CoOp";
inline const MenuCommandID TTOp = L"TTOp";
inline const MenuCommandID TxOp = L"TxOp";
inline const MenuCommandID AnOp = L"AnOp";
inline const MenuCommandID RcOp = L"RcOp";
inline const MenuCommandID OvOp = L"OvOp";
inline const MenuCommandID AdOO = L"AdOO";
inline const MenuCommandID HEOp = L"HEOp";
inline const MenuCommandID HIOp = L"HIOp";
inline const MenuCommandID HTOp = L"HTOp";
inline const MenuCommandID HSOp = L"HSOp";
inline const MenuCommandID HFOp = L"HFOp";
inline const MenuCommandID HCOp = L"HCOp";
inline const MenuCommandID HLOp = L"HLOp";
inline const MenuCommandID HPOp = L"HPOp";
inline const MenuCommandID HAOp = L"HAOp";
inline const MenuCommandID HHOp = L"HHOp";
// --- PAGE
inline const MenuCommandID PAGE = L"PAGE";
// PrPg, NxPg and PagL form the page navigation set of IsPageNavigationCommand. Their state comes
// from IsPageNavigationEnabled, so they need a document with at least two pages.
inline const MenuCommandID PrPg = L"PrPg";
inline const MenuCommandID NxPg = L"NxPg";
inline const MenuCommandID Goto = L"Goto";
// The run-time family "PAP" names its items "_PAP1", "_PAP2" and so on, which leaves this fixed ID
// free.
inline const MenuCommandID PAP1 = L"PAP1";
inline const MenuCommandID NwPg = L"NwPg";
inline const MenuCommandID DlPg = L"DlPg";
inline const MenuCommandID PgOp = L"PgOp";
inline const MenuCommandID Link = L"Link";
inline const MenuCommandID Ylnk = L"Ylnk";
inline const MenuCommandID Unli = L"Unli";
inline const MenuCommandID Alig = L"Alig";
// The underscore makes up the fourth character. "Top" alone would not qualify for the packed form;
// it would be read as a decimal number and give 0, whereas "Top_" gives 0x5F706F54.
inline const MenuCommandID Top_ = L"Top_";
inline const MenuCommandID Left = L"Left";
inline const MenuCommandID Rght = L"Rght";
inline const MenuCommandID Botm = L"Botm";
inline const MenuCommandID CntH = L"CntH";
inline const MenuCommandID CntV = L"CntV";
inline const MenuCommandID Acrs = L"Acrs";
inline const MenuCommandID Down = L"Down";
inline const MenuCommandID WdSm = L"WdSm";
inline const MenuCommandID HtSm = L"HtSm";
inline const MenuCommandID Layr = L"Layr";
inline const MenuCommandID MvFr = L"MvFr";
// MvFr, MvFw, MvBw and MvBk differ in one or two letters at the end, so check the whole ID when
// adding a case for one of them.
inline const MenuCommandID MvFw = L"MvFw";
inline const MenuCommandID MvBw = L"MvBw";
inline const MenuCommandID MvBk = L"MvBk";
inline const MenuCommandID Lock = L"Lock";
inline const MenuCommandID Unlk = L"Unlk";
inline const MenuCommandID Auto = L"Auto";
inline const MenuCommandID UEnW = L"UEnW";
inline const MenuCommandID FulS = L"FulS";
// --- HELP
inline const MenuCommandID HELP = L"HELP";
// This ID and HAVX have stock entries, gtk-help and gtk-about; HTIP and HATL do not and get their
// labels from the menu records.
inline const MenuCommandID HLPR = L"HLPR";
inline const MenuCommandID HTIP = L"HTIP";
inline const MenuCommandID HAVX = L"HAVX";
inline const MenuCommandID HATL = L"HATL";
// --- DEBG
inline const MenuCommandID DEBG = L"DEBG";
inline const MenuCommandID DTRC = L"DTRC";
inline const MenuCommandID ToLg = L"ToLg";
inline const MenuCommandID StOn = L"StOn";
inline const MenuCommandID StOf = L"StOf";
inline const MenuCommandID DUNP = L"DUNP";
inline const MenuCommandID DTS1 = L"DTS1";
inline const MenuCommandID Stai = L"Stai";
inline const MenuCommandID DCAu = L"DCAu";
inline const MenuCommandID DVX4 = L"DVX4";
inline const MenuCommandID DFGS = L"DFGS";
inline const MenuCommandID DJAW = L"DJAW";
inline const MenuCommandID ZQTe = L"ZQTe";
inline const MenuCommandID AScg = L"AScg";
// A conditional toolbar item, shown according to the document's ShowGraphMatchOnToolbar setting.
inline const MenuCommandID GraM = L"GraM";
// A conditional toolbar item, shown while the coordinator's sensor list for "HP" is not empty.
inline const MenuCommandID Heat = L"Heat";
// Created in the DEBG run but handled with PrPg and NxPg as page navigation, so the run an ID
// stands in does not decide how it is enabled.
inline const MenuCommandID PagL = L"PagL";
// Begins with two letters O, not zeros. This conditional toolbar item is shown when the
// coordinator answers kMsgHasSpectrometer with true.
inline const MenuCommandID OOTb = L"OOTb";
// Differs from TAHe further down only in the case of the second letter: 0x65486154 here,
// 0x65484154 there.
inline const MenuCommandID TaHe = L"TaHe";
inline const MenuCommandID PaHe = L"PaHe";
inline const MenuCommandID OvHe = L"OvHe";
inline const MenuCommandID ReHe = L"ReHe";
inline const MenuCommandID TeHe = L"TeHe";
inline const MenuCommandID CoHe = L"CoHe";
inline const MenuCommandID HLHe = L"HLHe";
inline const MenuCommandID HSHe = L"HSHe";
inline const MenuCommandID HIHe = L"HIHe";
inline const MenuCommandID HPHe = L"HPHe";
inline const MenuCommandID HTHe = L"HTHe";
inline const MenuCommandID HlHe = L"HlHe";
inline const MenuCommandID HCHe = L"HCHe";
inline const MenuCommandID HEHe = L"HEHe";
inline const MenuCommandID PiHe = L"PiHe";
inline const MenuCommandID DMHe = L"DMHe";
inline const MenuCommandID TAHe = L"TAHe";
inline const MenuCommandID MoHe = L"MoHe";
inline const MenuCommandID ArHe = L"ArHe";
inline const MenuCommandID GaHe = L"GaHe";
inline const MenuCommandID ThHe = L"ThHe";
inline const MenuCommandID GCHe = L"GCHe";
inline const MenuCommandID GHHe = L"GHHe";
inline const MenuCommandID GFHe = L"GFHe";
inline const MenuCommandID DBHe = L"DBHe";
inline const MenuCommandID AMHe = L"AMHe";
}  // namespace MenuIDs

// All 302 fixed IDs in the order of creation (no two equal).
const std::vector<MenuCommandID>& GetMenuCommandIDs();
// Whether the text is one of the fixed IDs (exact comparison).
bool IsFixedMenuCommandID(const cppstring& text);

// The 32-bit number of an ID (platform half): four characters of which at
// least one is not a decimal digit pack their low bytes, the first character
// in the lowest byte; any other text is read as a decimal number (0 when it
// is not one).  Never fails.
uint32_t OSGetResourceIDFromKey(const cppstring& key);
// The reverse of the packed form: the four bytes as characters, lowest first.
MenuCommandID MenuCommandIDFromNumber(uint32_t number);

// Names of the items the menus insert while the program runs (recent files,
// pages, text sizes, symbols, data sets, columns, interfaces, sensors).  A
// name is "_", the family and the number: no fixed ID starts with "_" or is
// longer than four characters, so no run-time item can take a fixed ID's
// name.  width > 0 pads the number with zeros to that many digits.
MenuCommandID MakeDynamicMenuItemName(const cppstring& family, int number, int width = 0);
// The narrow form of the same name, matching the std::string action names that GMenuActionSink and
// the UI text work with. Family "Rcn" and number 3 give "_Rcn3", and with width 2 "_Rcn03"; the
// two are different names, so an item must be looked up with the width it was made with.
std::string MakeDynamicMenuItemNameUTF8(const cppstring& family, int number, int width = 0);
// The families in use ("Rcn", "PAP", "Tsz", "IC", "ICsub", "DDS", ...).
const std::vector<cppstring>& GetDynamicMenuFamilies();
// Whether a name was made by MakeDynamicMenuItemName; fills the family and
// the number when asked.
bool ParseDynamicMenuItemName(const cppstring& name, cppstring* family = nullptr, int* number = nullptr);
