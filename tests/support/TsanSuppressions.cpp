// ThreadSanitizer's suppressions for every test program, for libraries that are not built for
// it: their own synchronisation is invisible to it, so their threads look racy. Nothing of
// ours belongs here.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions()
{
    // OpenMP's runtime, which fluidsynth starts when SDL_mixer plays MIDI.
    return "called_from_lib:libgomp.so.1\n"
           "race:libgomp.so.1\n";
}
#endif
