// What differs between the game as a desktop program and the game in a browser page. The
// desktop side is a plain loop; the browser side hands frames to the page's animation frames,
// keeps the data folder in the browser's IndexedDB and lets the page start audio on a gesture.
#pragma once

#include <functional>

namespace fb {

// True in a browser page: the page paces frames and sizes the canvas, there is no display to
// look for and no swap interval to choose.
bool runsInBrowser();

// Calls frame() once per displayed frame until it returns false, then done() once. On the
// desktop it returns after done(); in a browser it returns at once and the page calls frame()
// from then on, so both functions must own (not borrow from the caller's stack) what they use.
void runMainLoop(std::function<bool()> frame, std::function<void()> done);

// Makes what was just written to the data folder survive a reload. The desktop's files already
// do; a page copies its in-memory files to IndexedDB in the background.
void persistDataFolder();

}  // namespace fb
