/*
 * Holds the fixed menu command IDs, and builds and takes apart the names of menu entries made at
 * run time. The fixed list feeds a sorted set that answers whether a text is one of these IDs. A
 * run-time name is an underscore, a family, an optional minus and decimal digits; the maker and
 * the parser share this form, so a change to one needs the same change to the other. A separate
 * function turns a 32-bit number into a four-character ID. The tables are built on first use and
 * not changed afterwards.
 */
#include "core/menus/GMenuCommandIDs.h"

#include <algorithm>
#include <cwctype>
#include <set>

#include "core/foundation/GTextUtils.h"

// One static list, built at the first call, so the reference stays good for later callers.
// IsFixedMenuCommandID knows only the IDs listed here: a new ID must be added or it is not
// recognized.
const std::vector<MenuCommandID>& GetMenuCommandIDs()
{
    static const std::vector<MenuCommandID> ids = {
        // FILE
        MenuIDs::FILE, MenuIDs::FNew, MenuIDs::FOpN, MenuIDs::Rcnt, MenuIDs::Rcn1, MenuIDs::FSav, MenuIDs::FSas, MenuIDs::ZQB_,
        MenuIDs::ZQBO, MenuIDs::ZQBA, MenuIDs::ZQBD, MenuIDs::ZQBI, MenuIDs::ImSb, MenuIDs::ImTI, MenuIDs::ImVX, MenuIDs::ImTx,
        MenuIDs::ImCV, MenuIDs::ImDP, MenuIDs::ImLO, MenuIDs::ExSb, MenuIDs::ExTx, MenuIDs::EGIS, MenuIDs::EGoo, MenuIDs::ExCS,
        MenuIDs::PgSe, MenuIDs::PrOp, MenuIDs::Prvw, MenuIDs::Prin, MenuIDs::PrDt, MenuIDs::PrGr, MenuIDs::Pref, MenuIDs::fset,
        MenuIDs::Quit,
        // EDIT
        MenuIDs::EDIT, MenuIDs::Undo, MenuIDs::Redo, MenuIDs::ECut, MenuIDs::ECpy, MenuIDs::EPst, MenuIDs::EClr, MenuIDs::Dele,
        MenuIDs::DelO, MenuIDs::TxSt, MenuIDs::TxBd, MenuIDs::TxIt, MenuIDs::TxUn, MenuIDs::TxCo, MenuIDs::TxSz, MenuIDs::FS01,
        MenuIDs::TxIn, MenuIDs::IC01, MenuIDs::SAll, MenuIDs::SelN, MenuIDs::SelP, MenuIDs::Strk, MenuIDs::Rstr,
        // EXPR
        MenuIDs::EXPR, MenuIDs::Coll, MenuIDs::SvRn, MenuIDs::ClRn, MenuIDs::Keep, MenuIDs::ExCo, MenuIDs::Cnct, MenuIDs::EWen,
        MenuIDs::EWe0, MenuIDs::EPel, MenuIDs::EPe0, MenuIDs::EZuT, MenuIDs::EZu0, MenuIDs::EGPS, MenuIDs::EGP0, MenuIDs::ETsa,
        MenuIDs::ETs0, MenuIDs::EOHa, MenuIDs::EOH0, MenuIDs::ESpe, MenuIDs::ESp0, MenuIDs::EHNT, MenuIDs::EHN0, MenuIDs::ETrv,
        MenuIDs::ETr0, MenuIDs::EZQU, MenuIDs::EZQ0, MenuIDs::DisC, MenuIDs::EDiA, MenuIDs::ENIC, MenuIDs::MBLs, MenuIDs::ESIA,
        MenuIDs::EHIA, MenuIDs::EADS, MenuIDs::ENSC, MenuIDs::OffL, MenuIDs::AdWe, MenuIDs::AdPe, MenuIDs::AdTm, MenuIDs::AdGP,
        MenuIDs::AdTs, MenuIDs::AdOh, MenuIDs::AdOo, MenuIDs::AdHN, MenuIDs::AdTr, MenuIDs::AdZQ, MenuIDs::xCfg, MenuIDs::RMot,
        MenuIDs::RMst, MenuIDs::ENOR, MenuIDs::RMrt, MenuIDs::RPel, MenuIDs::RPe0, MenuIDs::RGPS, MenuIDs::RGP0, MenuIDs::RTsa,
        MenuIDs::RTs0, MenuIDs::RZQ_, MenuIDs::RZQ0, MenuIDs::RHNT, MenuIDs::RHN0, MenuIDs::CUni, MenuIDs::ENOU, MenuIDs::Calb,
        MenuIDs::ENOC, MenuIDs::ZERO, MenuIDs::Read, MenuIDs::ESwi,
        // DATA
        MenuIDs::DATA, MenuIDs::DBrw, MenuIDs::DSet, MenuIDs::ShDS, MenuIDs::DDS1, MenuIDs::HdDS, MenuIDs::DDH1, MenuIDs::DSOp,
        MenuIDs::DDO1, MenuIDs::StDS, MenuIDs::DSO1, MenuIDs::DlDS, MenuIDs::DDE1, MenuIDs::MCol, MenuIDs::CCol, MenuIDs::EMaC,
        MenuIDs::ColO, MenuIDs::DCO1, MenuIDs::DelC, MenuIDs::DCO2, MenuIDs::DelD,
        // ANLZ
        MenuIDs::ANLZ, MenuIDs::RpDs, MenuIDs::RpLt, MenuIDs::vcap, MenuIDs::ExTg, MenuIDs::InTg, MenuIDs::TgTg, MenuIDs::Intg,
        MenuIDs::Intc, MenuIDs::Stat, MenuIDs::LnFt, MenuIDs::CvFt, MenuIDs::Modl, MenuIDs::Lgnd, MenuIDs::Zoom, MenuIDs::ZOut,
        MenuIDs::ASca, MenuIDs::AScl, MenuIDs::ASc0, MenuIDs::Pred, MenuIDs::GMat,
        // INST
        MenuIDs::INST, MenuIDs::Graf, MenuIDs::AdGr, MenuIDs::HstG, MenuIDs::FFTG, MenuIDs::StrG, MenuIDs::Tabl, MenuIDs::Moov,
        MenuIDs::InsP, MenuIDs::Pict, MenuIDs::PiSA, MenuIDs::PiJQ, MenuIDs::InsM, MenuIDs::Metr, MenuIDs::Thrm, MenuIDs::Gage,
        MenuIDs::AMet, MenuIDs::Cons, MenuIDs::Text, MenuIDs::Anno, MenuIDs::Rect, MenuIDs::Oval, MenuIDs::InsG, MenuIDs::GelP,
        MenuIDs::GelF,
        // OPTS
        MenuIDs::OPTS, MenuIDs::GrOp, MenuIDs::AdZV, MenuIDs::HsOp, MenuIDs::FFOp, MenuIDs::TbOp, MenuIDs::MvOp, MenuIDs::PcOp,
        MenuIDs::AMOp, MenuIDs::DgOp, MenuIDs::TmOp, MenuIDs::GaOp, MenuIDs::AAOp, MenuIDs::CoOp, MenuIDs::TTOp, MenuIDs::TxOp,
        MenuIDs::AnOp, MenuIDs::RcOp, MenuIDs::OvOp, MenuIDs::AdOO, MenuIDs::HEOp, MenuIDs::HIOp, MenuIDs::HTOp, MenuIDs::HSOp,
        MenuIDs::HFOp, MenuIDs::HCOp, MenuIDs::HLOp, MenuIDs::HPOp, MenuIDs::HAOp, MenuIDs::HHOp,
        // PAGE
        MenuIDs::PAGE, MenuIDs::PrPg, MenuIDs::NxPg, MenuIDs::Goto, MenuIDs::PAP1, MenuIDs::NwPg, MenuIDs::DlPg, MenuIDs::PgOp,
        MenuIDs::Link, MenuIDs::Ylnk, MenuIDs::Unli, MenuIDs::Alig, MenuIDs::Top_, MenuIDs::Left, MenuIDs::Rght, MenuIDs::Botm,
        MenuIDs::CntH, MenuIDs::CntV, MenuIDs::Acrs, MenuIDs::Down, MenuIDs::WdSm, MenuIDs::HtSm, MenuIDs::Layr, MenuIDs::MvFr,
        MenuIDs::MvFw, MenuIDs::MvBw, MenuIDs::MvBk, MenuIDs::Lock, MenuIDs::Unlk, MenuIDs::Auto, MenuIDs::UEnW, MenuIDs::FulS,
        // HELP
        MenuIDs::HELP, MenuIDs::HLPR, MenuIDs::HTIP, MenuIDs::HAVX, MenuIDs::HATL,
        // DEBG
        MenuIDs::DEBG, MenuIDs::DTRC, MenuIDs::ToLg, MenuIDs::StOn, MenuIDs::StOf, MenuIDs::DUNP, MenuIDs::DTS1, MenuIDs::Stai,
        MenuIDs::DCAu, MenuIDs::DVX4, MenuIDs::DFGS, MenuIDs::DJAW, MenuIDs::ZQTe, MenuIDs::AScg, MenuIDs::GraM, MenuIDs::Heat,
        MenuIDs::PagL, MenuIDs::OOTb, MenuIDs::TaHe, MenuIDs::PaHe, MenuIDs::OvHe, MenuIDs::ReHe, MenuIDs::TeHe, MenuIDs::CoHe,
        MenuIDs::HLHe, MenuIDs::HSHe, MenuIDs::HIHe, MenuIDs::HPHe, MenuIDs::HTHe, MenuIDs::HlHe, MenuIDs::HCHe, MenuIDs::HEHe,
        MenuIDs::PiHe, MenuIDs::DMHe, MenuIDs::TAHe, MenuIDs::MoHe, MenuIDs::ArHe, MenuIDs::GaHe, MenuIDs::ThHe, MenuIDs::GCHe,
        MenuIDs::GHHe, MenuIDs::GFHe, MenuIDs::DBHe, MenuIDs::AMHe,
    };
    return ids;
}
bool IsFixedMenuCommandID(const cppstring& text)
{
    // Both iterators must come from the same vector; they do because GetMenuCommandIDs returns a
    // reference to its one static list. Returning a copy there would break this line.
    static const std::set<cppstring> ids(GetMenuCommandIDs().begin(), GetMenuCommandIDs().end());
    return ids.count(text) != 0;
}

// Takes the bytes from the lowest up: 0x64636261 gives "abcd". The result has four characters for
// every number; zero bytes become null characters, so 0 does not give an empty ID.
MenuCommandID MenuCommandIDFromNumber(uint32_t number)
{
    MenuCommandID id;
    for (int i = 0; i < 4; ++i)
        id.push_back(wchar_t((number >> (8 * i)) & 0xFF));
    return id;
}

namespace
{
const wchar_t kDynamicPrefix = L'_';
}

// The width is the least number of digits, with the sign not counted: PAP, 7 and 3 give "_PAP007",
// -7 gives "_PAP-007", and 1234 is not cut.
MenuCommandID MakeDynamicMenuItemName(const cppstring& family, int number, int width)
{
    // Widened before negating, because the lowest int has no positive counterpart in int.
    std::wstring digits = std::to_wstring(number < 0 ? -static_cast<long long>(number) : number);
    if (width > 0 && digits.size() < size_t(width))
        digits.insert(0, size_t(width) - digits.size(), L'0');
    MenuCommandID name(1, kDynamicPrefix);
    name += family;
    if (number < 0)
        name += L'-';
    name += digits;
    return name;
}

std::string MakeDynamicMenuItemNameUTF8(const cppstring& family, int number, int width)
{
    return ConvertWideToUTF8(MakeDynamicMenuItemName(family, number, width));
}

const std::vector<cppstring>& GetDynamicMenuFamilies()
{
    // None of these ends in a digit. ParseDynamicMenuItemName gives all trailing digits to the
    // number, so a family such as "AB2" with number 5 would come back as AB and 25.
    static const std::vector<cppstring> families = {
        L"Rcn",  L"PAP",  L"Tsz",  L"IC",   L"ICsub", L"DDS",  L"DDH",  L"DDO",  L"DSO",  L"DDE",
        L"DCO",  L"DEC",  L"DisC", L"MBLs", L"EWen",  L"EPel", L"EZuT", L"ETsa", L"EZQU", L"CUni",
        L"Calb", L"RMst", L"RTsa", L"RTsq",
    };
    return families;
}

// Works from the end: digits, then a minus, and what is left after the underscore is the family,
// which is not checked against GetDynamicMenuFamilies. "_PAP007" gives PAP and 7. Either output
// may be null, and on false neither is written.
bool ParseDynamicMenuItemName(const cppstring& name, cppstring* family, int* number)
{
    if (name.size() < 3 || name[0] != kDynamicPrefix)
        return false;
    size_t end = name.size();
    size_t start = end;
    // Stops behind the underscore, so "_12" leaves no room for a family and is refused below.
    while (start > 1 && std::iswdigit(name[start - 1]))
        --start;
    if (start == end)
        return false;
    size_t familyEnd = start;
    bool negative = familyEnd > 1 && name[familyEnd - 1] == L'-';
    if (negative)
        --familyEnd;
    if (familyEnd <= 1)
        return false;
    if (family)
        *family = name.substr(1, familyEnd - 1);
    if (number)
    {
        // Reading stops once the limit is reached, and the wider type holds that last step. In
        // "_DDS99999999999" the tenth digit gives 9999999999, which becomes 2147483647.
        long long value = 0;
        for (size_t i = start; i < end && value < 0x7FFFFFFF; ++i)
            value = value * 10 + (name[i] - L'0');
        if (value > 0x7FFFFFFF)
            value = 0x7FFFFFFF;
        *number = int(negative ? -value : value);
    }
    return true;
}
