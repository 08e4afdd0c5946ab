// Choosing one of the keyboard's custom colour sets, one sequence for the window and the command line.
#pragma once

namespace v38 {

class CZelvixKeyboardDevice;

// The keyboard's custom colour set g: the set shown and stored, LightInfo's "CustomGroup" := g, the
// profile saved, the mode record written, then the set's colours written (command 11). No change of
// the lighting engine. The record's result, or the colours' when the record went through.
int chooseCustomSet(CZelvixKeyboardDevice& keyboard, int group);

} // namespace v38
