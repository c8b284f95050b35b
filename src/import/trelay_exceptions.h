// The TRELAY layout's exceptions, as its table (trelay_layout.cpp) writes
// them: each names its catalogue row by identity and says what the reading
// does otherwise than that row says.
#pragma once

#include <cstdint>

#include "catalogue/catalogue.h"
#include "import/trelay_layout.h"

namespace setxfer::trelay {

// Choice tables; texts are compared with the value field, apostrophes included.
enum ChoiceIndex : uint8_t {
  kFlag, kExactFlag, kEnabledThenDisabled, kDft, kCt5, kHz60, kAbc, kDeltaY, kVtConfig, kSyncPhase, kReactive,
  kUnderpower, kVoltageMode, kPositiveSequence, kVx, kIn, kPolarizing, kI2t, kKa2, kDropoutTimer,
  kChoiceCount,
};

// A row read otherwise than its catalogue row says.
struct Exception {
  cat::Id row;
  Handling handling = Handling::Skip;
  bool sets_handling = false;
  uint8_t choice = 0;
  uint8_t flags = 0;
  bool before_previous = false;  // stands before the line that sorts just before it

  constexpr Exception with(uint8_t f) const { Exception e = *this; e.flags |= f; return e; }
};
constexpr Exception as(cat::Id row, Handling h, uint8_t choice = 0) { return {row, h, true, choice}; }
constexpr Exception flag(cat::Id row) { return as(row, Handling::Choice, kFlag); }
constexpr Exception exact_flag(cat::Id row) { return as(row, Handling::Choice, kExactFlag); }
constexpr Exception choice(cat::Id row, uint8_t table) { return as(row, Handling::Choice, table); }
// A 27TN block enable: sets its row's bit (0 to 7 for #1, 8 to 15 for #2)
// of the block-enable word the two elements share.
constexpr Exception tn_enable(cat::Id row) { return as(row, Handling::MaskBit, kExactFlag); }
constexpr Exception marked(cat::Id row, uint8_t f) { return Exception{row}.with(f); }

// What a row's line is read as: by its exception (e, or null), else by
// its catalogue row; a choice row needs its texts from an exception.
constexpr Handling handling_of(const cat::LineDef& l, const Exception* e) {
  if (e != nullptr && e->sets_handling) {
    const bool fits = e->handling == Handling::RelayType ? l.fmt == cat::Fmt::Num : l.fmt == cat::Fmt::Choice;
    if (!fits) throw "a TRELAY exception's handling does not fit its catalogue row";
    return e->handling;
  }
  if (l.imp == cat::Imp::Skip || l.imp == cat::Imp::Instance || l.imp == cat::Imp::KeyNumber) return Handling::Skip;
  switch (l.fmt) {
    case cat::Fmt::Num:
    case cat::Fmt::WideByte:
    case cat::Fmt::Scaled:
    case cat::Fmt::Outputs:
    case cat::Fmt::ExtInputs:
    case cat::Fmt::ExtOutputs:
    case cat::Fmt::Initiate:
    case cat::Fmt::InputCond:
      return Handling::Number;
    case cat::Fmt::Inputs:
      return l.imp == cat::Imp::InputsPlain ? Handling::Number : Handling::Kept;
    case cat::Fmt::Enable:
      return Handling::ZoneCheck;
    case cat::Fmt::Curve:
      return Handling::Curve;
    case cat::Fmt::InitFunc:
      return Handling::ElementMask;
    case cat::Fmt::Text:
      return Handling::Text;
    case cat::Fmt::Raw:
      return Handling::Comment;
    case cat::Fmt::Literal:
      return Handling::Skip;
    case cat::Fmt::Choice:
      if (l.test == cat::Test::Eq1) return Handling::Skip;
      if (l.test == cat::Test::Profile) return Handling::Profile;
      break;
  }
  throw "a choice row of the TRELAY layout needs its texts in the exceptions table";
}

}  // namespace setxfer::trelay
