#pragma once

// libsndfile's Ogg Vorbis reader leaks the decoder's state when a stream breaks off inside
// its headers. That is the system library's, not ours, and with leak detection on, every such
// input costs a scan of the whole heap (some 50 ms, where an input takes a fraction of one):
// the sound targets run without it.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
