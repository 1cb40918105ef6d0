#pragma once

// The ids of the macro page's controls that its handlers route, read, show and hide.
#include "platform/base/WinTypes.h"

namespace MacroPageId {

constexpr UINT Panel = 147;
constexpr UINT Caption = 148;
constexpr UINT Title = 149;
constexpr UINT ListPanel = 150;
constexpr UINT ListCaption = 151;
constexpr UINT ListFrame = 152;
constexpr UINT MacroListId = 153;
constexpr UINT NewMacroButton = 154;
constexpr UINT DeleteButton = 155;
constexpr UINT EventPanel = 156;
constexpr UINT EventCaption = 157;
constexpr UINT EventFrame = 158;
constexpr UINT EventHeader = 159;
constexpr UINT HeaderNumber = 160;
constexpr UINT HeaderEvent = 161;
constexpr UINT HeaderMore = 162;
constexpr UINT RecordListId = 163;
constexpr UINT InsertButton = 164;
constexpr UINT DeleteEventButton = 165;
constexpr UINT ClearButton = 166;
constexpr UINT OptionsPanel = 167;
constexpr UINT EditorPanel = 168;
constexpr UINT RecordButton = 169;
constexpr UINT DelayCaption = 170;
constexpr UINT NoDelayRadio = 171;
constexpr UINT RealDelayRadio = 172;
constexpr UINT FixedDelayRadio = 173;
constexpr UINT FixedDelayEdit = 175;
constexpr UINT FixedDelayUnit = 176;
constexpr UINT PlayCaption = 177;
constexpr UINT PlayType1Radio = 178;
constexpr UINT PlayType2Radio = 179;
constexpr UINT PlayCountRadio = 180;
constexpr UINT PlayCountEdit = 181;
constexpr UINT EditorCaption = 182;
constexpr UINT EventKindCombo = 183;
constexpr UINT EventValueEdit = 184;
constexpr UINT EventButtonCombo = 185;
constexpr UINT EventValueCaption = 186;
constexpr UINT MoveUpButton = 187;
constexpr UINT MoveDownButton = 188;

// The event editor's kinds (the item data of its kind combo) and the texts that name them.
constexpr long MouseEventKind = 1;
constexpr long KeyEventKind = 2;
constexpr long DelayEventKind = 3;
constexpr int MouseEventKindText = 393;
constexpr int KeyEventKindText = 394;
constexpr int DelayEventKindText = 395;
// The key field's hint while it waits for a key.
constexpr int PressKeyTipText = 385;

// The record button's text while no recording runs, and while one does.
constexpr int StartRecordingText = 358;
constexpr int StopRecordingText = 359;

// The texts of the macro menu's file commands.
constexpr int ImportText = 26;
constexpr int ExportText = 27;
constexpr int ImportAllText = 410;
constexpr int ExportAllText = 411;
// The caption of the notices about the macro's events.
constexpr int EventsCaptionText = 355;
// The limits a recording or an insertion reached, each press kept with its release: the recording's key events, the
// mouse's entries, the event list's records.
constexpr int RecordingLimitText = 750;
constexpr int MouseEntriesLimitText = 751;
constexpr int ListLimitText = 752;
// The notice, until it has been shown, of the macros an earlier version stored otherwise than the mouse plays them,
// which were mended.
constexpr int StoredMacrosMendedText = 753;
// The notice that an edit would leave a key or a button pressed: its release before its press, or none after it.
constexpr int PressLeftHeldText = 754;
// The notice that an edit would release a key or a button that is not down, a release the mouse skips.
constexpr int ReleaseNotDownText = 950;
// The notice that a key the mouse cannot play in a macro was not taken.
constexpr int UnplayableKeyText = 756;
// The notice that the page shows no macro for an edit to go into.
constexpr int NoMacroText = 387;
// The notice that the delays between two events would add up to a longer wait than the mouse takes.
constexpr int WaitTooLongText = 645;
// The notice that an edit would make the macro begin with a delay.
constexpr int LeadingDelayText = 648;

// The fixed delay edit's text when it is left empty, in milliseconds.
constexpr wchar_t DefaultFixedDelay[] = L"50";
// The digits the delay and play count boxes take: one past the longest delay and count, so that a number typed past
// them shows as one and is told.
constexpr int DelayDigits = 6;
constexpr int PlayCountDigits = 4;

// Every id from the first to the last belongs to the page.
constexpr UINT FirstId = Panel;
constexpr UINT LastId = MoveDownButton;

// The key page's choice of a macro for a key.
constexpr UINT KeyMacroCombo = 74;

}
