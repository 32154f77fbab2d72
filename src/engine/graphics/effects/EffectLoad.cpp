// Loading an effect: its element, the compiled form from the cache or the
// compiler, and the D3DX effect on the device.
#include "engine/graphics/effects/Effect.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/file/File.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/EffectInclude.h"
#include "engine/graphics/effects/EffectLog.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/effects/EffectPool.h"
#include "platform/window/Shell.h"

namespace Vel3D {

namespace {

constexpr platform::DWORD kCompileFlags = platform::D3DXSHADER_ENABLE_BACKWARDS_COMPATIBILITY;
constexpr platform::DWORD kDebugFlags =
    kCompileFlags | platform::D3DXSHADER_DEBUG | platform::D3DXSHADER_SKIPOPTIMIZATION;

// Takes over the buffer: it is released here and must not be used by the caller afterwards. Null
// gives an empty text.
std::wstring errorText(platform::D3DXBuffer *errors)
{
    if (!errors)
        return std::wstring();
    std::wstring text = toWide(errors->text());
    errors->Release();
    return text;
}

} // namespace

bool Effect::loadEffect(const XMLNode &element)
{
    // The old effect goes first, so each early return below leaves the effect not loaded.
    // m_element is replaced only on success.
    releaseEffect();
    checkNames(element, {L"NAME", L"PRE_COMPILE", L"EFFECT_POOL"},
               {L"MACROS", L"FILE", L"HANDLE_USERNAME", L"TECHNIQUE_USERNAME"});
    std::wstring text;
    if (readText(element, L"NAME", text))
        setName(text);
    // Tests the name in force, which may have been set before the load, not just one read from the
    // element. The name becomes part of the cache file's name.
    if (!isSafeEffectName(getName())) {
        warnAt(element, L"the effect name \"" + getName() + L"\" may not hold '\\', '/' or \"..\"");
        return false;
    }
    readBool(element, L"PRE_COMPILE", m_preCompile);
    // Reset so that an element without EFFECT_POOL does not keep the pool of an earlier load.
    m_pool = nullptr;
    if (readText(element, L"EFFECT_POOL", text)) {
        m_pool = EffectManager::getInstance().findEffectPool(text);
        if (!m_pool)
            warnAt(element, L"no effect pool \"" + text + L"\"; compiled without one");
    }
    if (const XMLNode *macros = element.getChild(L"MACROS"))
        m_macros.load(*macros);

    const XMLNode *fileNode = element.getChild(L"FILE");
    if (!fileNode) {
        warnAt(element, L"no FILE element: not loaded");
        return false;
    }
    checkNames(*fileNode, {L"NAME", L"FILENAME", L"GOBORDER"}, {});
    const File file(*fileNode);
    if (!file.isOpen() || !file.readText(text)) {
        // A refused file ends the load without the warning below.
        if (file.refused())
            return false;
        std::wstring fileName;
        readText(*fileNode, L"FILENAME", fileName);
        warnAt(*fileNode, L"the source \"" + fileName + L"\" cannot be read: not loaded");
        return false;
    }
    const std::wstring sourceName = file.getPath();
    m_folder = getDirectory(sourceName);
    // getDirectory giving back the whole text means that there is no folder; kept as it is, the
    // file's own name would serve as the include folder.
    if (m_folder == sourceName)
        m_folder.clear(); // a name without a folder
    // The place matters: reading MACROS replaces the pairs, so a slot that appends macros must run
    // after it, and compile() builds the cache name and the macro array from the result.
    compiling(*this);

    if (!compile(toNarrow(text), sourceName))
        return false;
    m_loaded = true;
    D3DInterface &device = D3DInterface::getInstance();
    // The two signals are connected together, so testing one is enough. Without the test a second
    // load would connect the slots again.
    if (!connected_signals().count(&device.deviceLost)) {
        device.deviceLost.connect(this, &Effect::onDeviceLost);
        device.deviceReset.connect(this, &Effect::onDeviceReset);
    }
    m_element = std::make_unique<XMLNode>(element);
    // Needs m_effect, which compile() has set.
    readTables(element);
    return true;
}

bool Effect::compile(const std::string &source, const std::wstring &sourceName)
{
    const platform::DWORD flags = m_shaderDebugging ? kDebugFlags : kCompileFlags;
    // Called even when the cache is off. It also stores the path in m_macros, where readCacheFile
    // looks for it, so it has to come first.
    const std::wstring cachePath = getCacheFileName(sourceName);
    const bool useCache = readCache && m_preCompile;
    // Points into m_macros, so the pairs must not change before D3DXCreateEffect below has used
    // the array.
    const platform::D3DXMACRO *macros = m_macros.getMacroArray();
    EffectInclude include(m_folder);

    std::string compiled;
    // Compiles when the cache is off, or when its file is absent or out of date. In the last case
    // `compiled` may hold the old bytes; the assign below replaces them.
    if (!useCache || !readCacheFile(source, compiled)) {
        platform::D3DXEffectCompiler *compiler = nullptr;
        platform::D3DXBuffer *errors = nullptr;
        if (!platform::D3DXCreateEffectCompiler(source.data(), static_cast<platform::UINT>(source.size()),
                                                sourceName.c_str(), macros, &include, flags, &compiler, &errors)) {
            showEffectFailure(sourceName + L"\nD3DXCreateEffectCompiler() schlug fehl\n" + errorText(errors));
            return false;
        }
        platform::D3DXBuffer *buffer = nullptr;
        const bool ok = compiler->CompileEffect(flags, &buffer, &errors);
        // Released before the result is tested, so both outcomes free the compiler.
        compiler->Release();
        if (!ok) {
            showEffectFailure(sourceName + L"\nCompileEffect() schlug fehl\n" + errorText(errors));
            return false;
        }
        compiled.assign(static_cast<const char *>(buffer->GetBufferPointer()), buffer->GetBufferSize());
        buffer->Release();
        // useCache includes readCache, so with reading switched off nothing is written, even with
        // writeCache on.
        if (writeCache && useCache) {
            platform::createDirectories(AppInfo::getInstance().getSavePath() + L"\\" + cacheFolderName);
            // A failed write is only noted in the log: the compiled form is in memory and the load
            // goes on with it.
            if (!platform::writeFileAtomically(cachePath, compiled))
                noteEffect(L"the effect cache file " + cachePath + L" cannot be written");
        }
    }

    platform::D3DXBuffer *errors = nullptr;
    platform::D3DXEffectPool *pool = m_pool ? m_pool->getPool() : nullptr;
    // Both ways meet here: the bytes from the cache file and those just compiled go through the
    // same creation, with the same macros and include handler.
    if (!platform::D3DXCreateEffect(D3DInterface::getInstance().getDevice(), compiled.data(),
                                    static_cast<platform::UINT>(compiled.size()), macros, &include, flags, pool,
                                    &m_effect, &errors)) {
        // Keeps the rule that m_effect is either a created effect or null, which releaseEffect and
        // the device slots test for.
        m_effect = nullptr;
        showEffectFailure(sourceName + L"\nD3DXCreateEffect() schlug fehl\n" + errorText(errors));
        return false;
    }
    // Called for the release of the buffer; the text it returns is not used.
    errorText(errors); // warnings of a successful creation are dropped
    return true;
}

bool Effect::readCacheFile(const std::string &source, std::string &compiled)
{
    const std::wstring &path = m_macros.cacheFilePath;
    File file;
    std::vector<std::uint8_t> bytes;
    // An absent file is an ordinary case and gives no log line; only a file that was read and does
    // not match is noted.
    if (!file.open(path) || !file.readAll(bytes))
        return false;
    compiled.assign(bytes.begin(), bytes.end());
    platform::fx::Preprocessed form;
    std::vector<platform::fx::Macro> macros;
    for (const auto &[name, definition] : m_macros.pairs)
        macros.push_back(platform::fx::Macro{name, definition});
    // The order matters: `form` is looked at only after readCompiled has accepted the bytes. The
    // first file is the effect's own source, compared with the text already in memory instead of
    // being read again.
    bool current = platform::fx::readCompiled(compiled, form) && form.macroHash == platform::fx::macroSetHash(macros) &&
                   form.files[0].hash == platform::fx::effectHash(source);
    // Starts at 1, with the included files. Each is read again and hashed, so a change in an
    // include alone is enough to compile anew; the first mismatch or unreadable file ends the
    // loop.
    for (std::size_t i = 1; current && i < form.files.size(); ++i) {
        std::string include;
        current = EffectInclude::readSource(form.files[i].name, include) &&
                  platform::fx::effectHash(include) == form.files[i].hash;
    }
    if (!current)
        noteEffect(L"the effect cache file " + path + L" does not match its sources; compiled anew");
    return current;
}

} // namespace Vel3D
