// Settings the sanitizers read at start-up, for a program that runs a Java
// VM. The VM handles its own segmentation faults (implicit null checks, stack
// banging), so the address sanitizer must leave that signal to it. The VM also
// keeps its own allocations until the process ends; those are excused from
// the leak check, and only those: a leak whose every frame is ours still
// fails. Without the sanitizers these hooks are never called.

extern "C" {

__attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1";
}

__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjimage.so\nleak:libzip.so\n";
}

}  // extern "C"
