// In sanitised builds of the game only: a library that the system's drivers load and unload as the
// window opens and closes (the GL driver, the sound backends) stays loaded until the process ends.
// Unloaded, the memory its globals held would look lost to the leak check at exit, and its stack
// could not be named to be suppressed; kept, only memory lost for real is reported.
extern "C" int dlclose(void*) { return 0; }
