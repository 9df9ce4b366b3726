#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <juce_core/juce_core.h>

// FFmpeg's libraries for the M4A/MP4/AAC reader, opened with dlopen the first
// time such a file is read rather than linked: the plug-in and the standalone
// do not map them (nor what they pull in) at start-up, and a machine without
// them still runs everything else. The functions the reader calls are looked
// up by name with the types of the headers this was built with, from the
// libraries of the same major versions.
namespace tolvikplatform
{
#define TOLVIK_FFMPEG_FUNCTIONS(X)                                                                                  \
    X (av_channel_layout_compare) X (av_channel_layout_copy) X (av_channel_layout_uninit) X (av_find_best_stream) \
    X (av_frame_alloc) X (av_frame_free) X (av_frame_unref) X (av_free) X (av_freep) X (av_log_set_level)       \
    X (av_malloc) X (av_packet_alloc) X (av_packet_free) X (av_packet_get_side_data) X (av_packet_unref)        \
    X (av_read_frame) X (av_rescale) X (av_rescale_q) X (av_strdup) X (av_stream_get_side_data)                 \
    X (avcodec_alloc_context3) X (avcodec_free_context) X (avcodec_open2) X (avcodec_parameters_to_context)     \
    X (avcodec_receive_frame) X (avcodec_send_packet) X (avformat_alloc_context) X (avformat_close_input)       \
    X (avformat_find_stream_info) X (avformat_open_input) X (avio_alloc_context) X (avio_context_free)          \
    X (avio_feof) X (swr_alloc_set_opts2) X (swr_convert) X (swr_free) X (swr_get_out_samples) X (swr_init)

struct FFmpegLibraries
{
#define TOLVIK_FFMPEG_POINTER(name) decltype (&::name) name = nullptr;
    TOLVIK_FFMPEG_FUNCTIONS (TOLVIK_FFMPEG_POINTER)
#undef TOLVIK_FFMPEG_POINTER

    bool loaded = false;   // every library opened and every function found
    juce::String problem;  // when not loaded: which library or function is missing
};

// The libraries, opened on the first call (from any thread; later calls
// return the same result). Once loaded they stay loaded.
const FFmpegLibraries& ffmpegLibraries();
} // namespace tolvikplatform
