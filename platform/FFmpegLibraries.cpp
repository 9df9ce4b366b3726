#include "platform/FFmpegLibraries.h"

#include <dlfcn.h>

namespace tolvikplatform
{
namespace
{
#define TOLVIK_STRINGIFY2(x) #x
#define TOLVIK_STRINGIFY(x) TOLVIK_STRINGIFY2 (x)

// The sonames of the major versions the reader was built against, in the
// order they depend on each other.
const char* const libraryNames[] = {
    "libavutil.so." TOLVIK_STRINGIFY (LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." TOLVIK_STRINGIFY (LIBSWRESAMPLE_VERSION_MAJOR),
    "libavcodec.so." TOLVIK_STRINGIFY (LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." TOLVIK_STRINGIFY (LIBAVFORMAT_VERSION_MAJOR),
};

FFmpegLibraries load()
{
    FFmpegLibraries libs;
    void* handles[std::size (libraryNames)] {};
    for (size_t i = 0; i < std::size (libraryNames); ++i)
    {
        handles[i] = dlopen (libraryNames[i], RTLD_NOW | RTLD_LOCAL);
        if (handles[i] == nullptr)
        {
            libs.problem = juce::String (libraryNames[i]) + " could not be loaded";
            return libs;
        }
    }

    const auto find = [&] (const char* name) -> void*
    {
        for (auto* h : handles)
            if (void* f = dlsym (h, name))
                return f;
        return nullptr;
    };

#define TOLVIK_FFMPEG_LOOKUP(name)                                                  \
    libs.name = reinterpret_cast<decltype (&::name)> (find (#name));               \
    if (libs.name == nullptr)                                                       \
    {                                                                               \
        libs.problem = juce::String (#name) + " is missing from FFmpeg's libraries"; \
        return libs;                                                                \
    }
    TOLVIK_FFMPEG_FUNCTIONS (TOLVIK_FFMPEG_LOOKUP)
#undef TOLVIK_FFMPEG_LOOKUP

    // FFmpeg reports every oddity of a damaged file on stderr; the product has
    // no console and reports failures through the reader's absence.
    libs.av_log_set_level (AV_LOG_QUIET);
    libs.loaded = true;
    return libs;   // the handles stay open for the life of the process
}
} // namespace

const FFmpegLibraries& ffmpegLibraries()
{
    static const FFmpegLibraries libs = load();
    return libs;
}
} // namespace tolvikplatform
