// Shows the desktop in a real window when one can be had: a thread of its own makes the
// backend that VINQ_DISPLAY chooses (DisplayBackend.h; SDL wants one thread for its window),
// then composes the desktop and pumps the backend's input about 60 times a second until
// stopped or the window is closed. When the choice shows no window, the desktop stays
// headless and no thread runs. Any thread may start and stop the loop.
#pragma once

namespace vinq::display {

// True when a real window now shows the desktop. Starting twice starts one loop.
bool StartDisplayLoop();
// Stops the loop and puts the headless backend back; also done at exit.
void StopDisplayLoop();

} // namespace vinq::display
