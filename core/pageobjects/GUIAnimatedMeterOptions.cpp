// The options record of the animated meter and how it is applied.
#include "core/pageobjects/GUIAnimatedMeter.h"

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GXColor.h"

namespace
{
// Just the name and colour are set here, so the remaining fields start with whatever GArrow itself
// gives them.
GArrow DefaultVector(const wchar_t* name, int32_t colorIndex)
{
    GArrow vector;
    vector.name = name;
    vector.color = GetStandardColor(colorIndex);
    return vector;
}

// The column names come first and the fixed entry is appended last, so its index equals the number
// of columns. Without a brain or data world the list holds the fixed entry alone and is never
// empty.
std::vector<cppstring> ComponentNames()
{
    std::vector<cppstring> names;
    GApplicationBrain* brain = GetAppBrain();
    if (GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr)
        names = world->GetColumnNameList();
    names.push_back(GetStringByKey(L"IDSX_FIXED_COMPONENT"));
    return names;
}
}  // namespace

SGUIAnimatedMeterDlgOptions::SGUIAnimatedMeterDlgOptions()
    : componentNames(ComponentNames()),
      vector1(DefaultVector(L"A", 25)),
      vector2(DefaultVector(L"B", 2)),
      vector3(DefaultVector(L"C", 17)),
      backgroundColor(GetStandardColor(41))
{
}

SGUIAnimatedMeterDlgOptions GUIAnimatedMeter::GetSGUIAnimatedMeterDlgOptions()
{
    SGUIAnimatedMeterDlgOptions options;
    options.point = m_point;
    // The three named members are reached by index through this table. With five vectors, indexes
    // 0 to 2 overwrite vector1 to vector3, and 3 and 4 go to moreVectors in order. With fewer than
    // three, the remaining members keep their constructor defaults.
    GArrow* fields[3] = {&options.vector1, &options.vector2, &options.vector3};
    for (size_t i = 0; i < m_vectors.size(); ++i)
    {
        if (i < 3)
            *fields[i] = m_vectors[i];
        else
            options.moreVectors.push_back(m_vectors[i]);
    }
    options.showComponents = m_showComponents;
    options.vMin = m_vMin;
    options.vMax = m_vMax;
    options.showXYValues = m_showXYValues;
    options.hMin = m_hMin;
    options.hMax = m_hMax;
    options.showNames = m_showNames;
    options.symmetricSpace = m_symmetricSpace;
    options.backgroundColor = fBackgroundColor;
    options.backgroundTransparent = IsBackgroundTransparent();
    // The options carry whether a movie is linked, not which one, so applying them can drop a link
    // but cannot create one.
    options.linked = m_linkedMovieID != 0;
    options.showFootprints = m_showFootprints;
    options.trace = m_trace;
    options.footprintInterval = m_footprintInterval;
    options.showAxes = m_showAxes;
    return options;
}

void GUIAnimatedMeter::SetSGUIAnimatedMeterDlgOptions(const SGUIAnimatedMeterDlgOptions& options)
{
    DisableBroadcasting();
    // This must run before m_point and m_vectors change, while they still name the old columns.
    // The matching call with true comes once the new ones are in place.
    ListenToComponentColumns(false);
    // A component, name or style whose flag is clear (several meters edited
    // at once) stays as this meter had it.
    const GPoint oldPoint = m_point;
    m_point = GPoint(static_cast<const GMob&>(options.point));
    if (!options.applyPointX)
    {
        m_point.fixedX = oldPoint.fixedX;
        m_point.x = oldPoint.x;
        m_point.xColumnID = oldPoint.xColumnID;
    }
    if (!options.applyPointY)
    {
        m_point.fixedY = oldPoint.fixedY;
        m_point.y = oldPoint.y;
        m_point.yColumnID = oldPoint.yColumnID;
    }
    // The copy is taken before the list is rebuilt, because the merge below still needs the old
    // arrows.
    const std::vector<GArrow> oldVectors = m_vectors;
    RemoveAllArrows();
    const GArrow* given[3] = {&options.vector1, &options.vector2, &options.vector3};
    // The flags are read by position: 0 is X, 1 is Y, 2 the name, 3 the scale factor, 4 the colour
    // and 5 the hidden state.
    const bool* applies[3] = {options.vector1Apply, options.vector2Apply, options.vector3Apply};
    for (size_t k = 0; k < 3; ++k)
    {
        const GArrow& v = *given[k];
        const bool* apply = applies[k];
        // An undefined vector takes no slot and later ones move up. With A and C defined but not
        // B, m_vectors gets two entries, and C is handed out as vector2 next time.
        if (!v.vectorDefined)
            continue;
        // Starting from the old arrow keeps the fields whose flags are clear. Where this meter had
        // no arrow at that index, the given one is the base, so its fields are taken whatever the
        // flags say.
        GArrow w = k < oldVectors.size() ? oldVectors[k] : v;
        if (apply[1])
        {
            w.fixedY = v.fixedY;
            w.y = v.y;
            // A fixed component depends on no column, so its column ID is set to 0.
            w.yColumnID = v.fixedY ? 0 : v.yColumnID;
        }
        if (apply[0])
        {
            w.fixedX = v.fixedX;
            w.x = v.x;
            w.xColumnID = v.fixedX ? 0 : v.xColumnID;
        }
        if (apply[4])
            w.color = v.color;
        if (apply[2])
            w.name = v.name;
        if (apply[3])
            w.scaleFactor = v.scaleFactor;
        if (apply[5])
            w.hidden = v.hidden;
        w.vectorDefined = true;
        m_vectors.push_back(w);
    }
    // The vectors beyond the third come back as they went out.
    for (const GArrow& vector : options.moreVectors)
        if (vector.vectorDefined)
            m_vectors.push_back(vector);
    if (options.applyVMin)
    {
        m_vMin = options.vMin;
        ComputeScaling();
    }
    if (options.applyVMax)
    {
        m_vMax = options.vMax;
        ComputeScaling();
    }
    if (options.applyHMin)
    {
        m_hMin = options.hMin;
        ComputeScaling();
    }
    if (options.applyHMax)
    {
        m_hMax = options.hMax;
        ComputeScaling();
    }
    if (options.applyShowNames)
        m_showNames = options.showNames;
    if (options.applyShowComponents)
        m_showComponents = options.showComponents;
    if (options.applyShowXYValues)
        m_showXYValues = options.showXYValues;
    if (options.applyShowFootprints)
        m_showFootprints = options.showFootprints;
    if (options.applyFootprintInterval)
        m_footprintInterval = options.footprintInterval;
    if (options.applyTrace)
        m_trace = options.trace;
    if (options.applyShowAxes)
        m_showAxes = options.showAxes;
    if (options.applyBackground)
    {
        fBackgroundColor = options.backgroundColor;
        SetBackgroundTransparent(options.backgroundTransparent);
    }
    if (options.applySymmetricSpace)
        m_symmetricSpace = options.symmetricSpace;
    ListenToComponentColumns(true);
    RebuildComponentIDs();
    // The scaling is computed again without a condition, since the vectors may have changed while
    // none of the four limits did.
    ComputeScaling();
    if (options.applyMovieLink && !options.linked)
        ClearLinkedMovie();
    EnableBroadcasting();
}
