/*
 * Sets the device defaults, then overlays them with the settings tree in load() and writes them
 * back under the same names in save(). The constructor's values count only where the tree is
 * silent, and two sections are cleared before they are read. Formats pass through their names and
 * lists through space-separated text or repeated children. While pendingConfirm is set, save()
 * takes the mode and the present parameters from the previous pair, so the two stay consistent.
 */
#include "engine/graphics/device/D3DInitParams.h"

#include "engine/core/text/TextConvert.h"

namespace Vel3D {

D3DInitParams::D3DInitParams(AppWindow *w)
    : window(w),
      searchFor{platform::D3DFMT_A2R10G10B10, platform::D3DFMT_X8R8G8B8, platform::D3DFMT_R5G6B5,
                platform::D3DFMT_A8R8G8B8,    platform::D3DFMT_X1R5G5B5, platform::D3DFMT_A1R5G5B5},
      skipAfter{platform::D3DFMT_X8R8G8B8, platform::D3DFMT_R5G6B5}
{
    // These defaults hold until load() meets PRESENTER_PARAMS, which clears the structure first. A
    // key missing there then falls back to the structure's own default and not to the value set
    // here.
    presentParams.BackBufferCount = 1;
    presentParams.SwapEffect = platform::D3DSWAPEFFECT_DISCARD;
    presentParams.Windowed = true;
    presentParams.EnableAutoDepthStencil = true;
    presentParams.AutoDepthStencilFormat = platform::D3DFMT_D24S8;
    presentParams.PresentationInterval = platform::D3DPRESENT_INTERVAL_IMMEDIATE;
}

} // namespace Vel3D

#include "engine/core/app/AppWindow.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/FormatNames.h"

namespace Vel3D {

namespace {

void readFormat(const XMLNode &node, const wchar_t *key, D3DFORMAT &field)
{
    if (const XMLAttribute *a = node.getAttribute(key))
        field = formatFromName(a->getValue());
}

std::vector<D3DFORMAT> readFormatList(const std::wstring &text)
{
    std::vector<D3DFORMAT> formats;
    std::size_t start = 0;
    // Splits at single spaces and skips empty pieces, so two spaces in a row add no entry. When no
    // space is left, end becomes the text's size, start moves past it and the loop stops. Other
    // white space is not a separator and would become part of a name.
    while (start < text.size()) {
        std::size_t end = text.find(L' ', start);
        if (end == std::wstring::npos)
            end = text.size();
        if (end > start)
            formats.push_back(formatFromName(text.substr(start, end - start)));
        start = end + 1;
    }
    return formats;
}

std::wstring writeFormatList(const std::vector<D3DFORMAT> &formats)
{
    std::wstring text;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // The space goes before each entry but the first, which gives the form readFormatList
        // splits again.
        if (i)
            text += L' ';
        text += formatToName(formats[i]);
    }
    return text;
}

void readResolutions(const XMLNode &sizes, const wchar_t *name, std::vector<D3DResolution> &list)
{
    const std::size_t count = sizes.countChildren(name);
    // Without children of this name the list keeps its entries; with at least one, the old entries
    // are replaced and not added to. Since writeResolutions writes nothing for an empty list,
    // loading such a tree does not empty a list that is already filled.
    if (count == 0)
        return;
    list.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const XMLNode *child = sizes.getChild(name, static_cast<int>(i));
        // A new record each time, so a missing WIDTH or HEIGHT is 0 and not the value of the
        // previous child.
        D3DResolution r;
        readUnsigned(*child, L"WIDTH", r.width);
        readUnsigned(*child, L"HEIGHT", r.height);
        list.push_back(r);
    }
}

void writeResolutions(XMLNode &sizes, const wchar_t *name, const std::vector<D3DResolution> &list)
{
    for (const D3DResolution &r : list) {
        XMLNode *child = sizes.addChild(new XMLNode(name));
        child->addAttribute(new XMLAttribute(L"WIDTH", r.width));
        child->addAttribute(new XMLAttribute(L"HEIGHT", r.height));
    }
}

} // namespace

bool D3DInitParams::load(const XMLNode &node)
{
    // The window is optional: without one its size settings are passed over and the rest is still
    // read.
    if (const XMLNode *w = node.getChild(L"WINDOW"); w && window)
        window->loadSize(*w);
    if (const XMLNode *mode = node.getChild(L"DISP_MODE")) {
        // Cleared first so that the four values come from one source. A file giving only RES_X and
        // RES_Y does not keep the format or refresh rate of an earlier mode.
        desiredMode = D3DDISPLAYMODE{};
        readUnsigned(*mode, L"RES_X", desiredMode.Width);
        readUnsigned(*mode, L"RES_Y", desiredMode.Height);
        readFormat(*mode, L"FORMAT", desiredMode.Format);
        readUnsigned(*mode, L"REFRESH_RATE", desiredMode.RefreshRate);
    }
    if (const XMLNode *formats = node.getChild(L"BACKBUFFER_FORMATS")) {
        // Each list is replaced as a whole when its attribute is present; the two are independent
        // of each other.
        if (const XMLAttribute *a = formats->getAttribute(L"SEARCH_FOR"))
            searchFor = readFormatList(a->getValue());
        if (const XMLAttribute *a = formats->getAttribute(L"SKIP_AFTER"))
            skipAfter = readFormatList(a->getValue());
    }
    if (const XMLNode *sizes = node.getChild(L"BACKBUFFER_SIZES")) {
        readBool(*sizes, L"USE_LARGER_RES", useLargerRes);
        readBool(*sizes, L"USE_INCLUDE_RES_LIST", useIncludeResList);
        readBool(*sizes, L"USE_EXCLUDE_RES_LIST", useExcludeResList);
        readResolutions(*sizes, L"INCLUDE_RES", includeRes);
        readResolutions(*sizes, L"EXCLUDE_RES", excludeRes);
    }
    if (const XMLNode *pp = node.getChild(L"PRESENTER_PARAMS")) {
        presentParams = D3DPRESENT_PARAMETERS{};
        if (const XMLNode *depth = pp->getChild(L"AUTO_DEPTH_STENCIL")) {
            readBool(*depth, L"ENABLE", presentParams.EnableAutoDepthStencil);
            readFormat(*depth, L"FORMAT", presentParams.AutoDepthStencilFormat);
        }
        // The file stores the opposite of the field. Windowed is written only when FULLSCREEN
        // could be read, so the false that fullScreen starts with is never taken for a setting.
        if (bool fullScreen = false; readBool(*pp, L"FULLSCREEN", fullScreen))
            presentParams.Windowed = !fullScreen;
        readUnsigned(*pp, L"BACKBUFFER_COUNT", presentParams.BackBufferCount);
        readUnsigned(*pp, L"PRESENTATION_INTERVAL", presentParams.PresentationInterval);
        readUnsigned(*pp, L"SWAP_EFFECT", presentParams.SwapEffect);
        if (const XMLNode *ms = pp->getChild(L"MULTISAMPLE")) {
            readUnsigned(*ms, L"TYPE", presentParams.MultiSampleType);
            readUnsigned(*ms, L"QUALITY", presentParams.MultiSampleQuality);
        }
    }
    if (const XMLNode *misc = node.getChild(L"MISC")) {
        readUnsigned(*misc, L"MIN_RES_X", minResX);
        readUnsigned(*misc, L"MIN_RES_Y", minResY);
        readUnsigned(*misc, L"MAX_RES_X", maxResX);
        readUnsigned(*misc, L"MAX_RES_Y", maxResY);
        std::vector<std::int32_t> degrade;
        if (readInts(*misc, L"AUTO_DEGRADE", degrade)) {
            // The first number sets both flags and a second one overrides the reapply flag: "1"
            // gives true and true, "1 0" gives true and false. An empty list changes neither.
            if (!degrade.empty())
                autoDegrade = autoDegradeReapply = degrade[0] != 0;
            if (degrade.size() >= 2)
                autoDegradeReapply = degrade[1] != 0;
        }
    }
    return true;
}

bool D3DInitParams::save(XMLNode &node) const
{
    // The children are added without a search for existing ones, so the caller should pass a node
    // that does not hold them yet. WINDOW is added even without a window and then stays empty.
    XMLNode *w = node.addChild(new XMLNode(L"WINDOW"));
    if (window)
        window->saveSize(*w);

    // A mode not yet confirmed must not reach the file, or the next start would use a mode the
    // user may be unable to see. The present parameters below are chosen by the same flag.
    const D3DDISPLAYMODE &mode = pendingConfirm ? previousMode : desiredMode;
    XMLNode *dispMode = node.addChild(new XMLNode(L"DISP_MODE"));
    dispMode->addAttribute(new XMLAttribute(L"RES_X", mode.Width));
    dispMode->addAttribute(new XMLAttribute(L"RES_Y", mode.Height));
    dispMode->addAttribute(new XMLAttribute(L"FORMAT", formatToName(mode.Format)));
    dispMode->addAttribute(new XMLAttribute(L"REFRESH_RATE", mode.RefreshRate));

    XMLNode *formats = node.addChild(new XMLNode(L"BACKBUFFER_FORMATS"));
    formats->addAttribute(new XMLAttribute(L"SEARCH_FOR", writeFormatList(searchFor)));
    formats->addAttribute(new XMLAttribute(L"SKIP_AFTER", writeFormatList(skipAfter)));

    XMLNode *sizes = node.addChild(new XMLNode(L"BACKBUFFER_SIZES"));
    sizes->addAttribute(new XMLAttribute(L"USE_LARGER_RES", useLargerRes));
    sizes->addAttribute(new XMLAttribute(L"USE_INCLUDE_RES_LIST", useIncludeResList));
    sizes->addAttribute(new XMLAttribute(L"USE_EXCLUDE_RES_LIST", useExcludeResList));
    writeResolutions(*sizes, L"INCLUDE_RES", includeRes);
    writeResolutions(*sizes, L"EXCLUDE_RES", excludeRes);

    const D3DPRESENT_PARAMETERS &p = pendingConfirm ? previousPresentParams : presentParams;
    XMLNode *pp = node.addChild(new XMLNode(L"PRESENTER_PARAMS"));
    pp->addAttribute(new XMLAttribute(L"FULLSCREEN", !p.Windowed));
    pp->addAttribute(new XMLAttribute(L"BACKBUFFER_COUNT", p.BackBufferCount));
    pp->addAttribute(new XMLAttribute(L"SWAP_EFFECT", p.SwapEffect));
    // The cast picks a signed value: the immediate interval, 0x80000000, is passed as -2147483648.
    // Reading it back depends on the negative text becoming the same 32 bits.
    pp->addAttribute(new XMLAttribute(L"PRESENTATION_INTERVAL", static_cast<int>(p.PresentationInterval)));
    pp->addAttribute(new XMLAttribute(L"FLAGS", p.Flags));
    XMLNode *depth = pp->addChild(new XMLNode(L"AUTO_DEPTH_STENCIL"));
    depth->addAttribute(new XMLAttribute(L"ENABLE", static_cast<int>(p.EnableAutoDepthStencil)));
    depth->addAttribute(new XMLAttribute(L"FORMAT", formatToName(p.AutoDepthStencilFormat)));
    XMLNode *ms = pp->addChild(new XMLNode(L"MULTISAMPLE"));
    ms->addAttribute(new XMLAttribute(L"TYPE", p.MultiSampleType));
    ms->addAttribute(new XMLAttribute(L"QUALITY", p.MultiSampleQuality));

    XMLNode *misc = node.addChild(new XMLNode(L"MISC"));
    misc->addAttribute(new XMLAttribute(L"MIN_RES_X", static_cast<int>(minResX)));
    misc->addAttribute(new XMLAttribute(L"MIN_RES_Y", static_cast<int>(minResY)));
    // The default limit 0xFFFFFFFF becomes -1 through this cast, which is how "no limit" appears
    // to the attribute.
    misc->addAttribute(new XMLAttribute(L"MAX_RES_X", static_cast<int>(maxResX)));
    misc->addAttribute(new XMLAttribute(L"MAX_RES_Y", static_cast<int>(maxResY)));
    // Both flags share one attribute in the order load() expects, the main flag first. Writing
    // both keeps a differing reapply flag from being set by the first number.
    misc->addAttribute(new XMLAttribute(L"AUTO_DEGRADE", std::wstring(autoDegrade ? L"1" : L"0") + L" " +
                                                             (autoDegradeReapply ? L"1" : L"0")));
    return true;
}

} // namespace Vel3D
