// The line under a settings panel that says how its last change went: nothing while all is well,
// else what happened to the write in the current language.
#pragma once

class QLabel;

namespace v38 {

// The device write's result: 1 done (the line empties), 0 not reachable, else the refusal's code.
void showSettingResult(QLabel* label, int result);
// The device object did not take the change; the text id says why.
void showSettingRefused(QLabel* label, const char* textId);

} // namespace v38
