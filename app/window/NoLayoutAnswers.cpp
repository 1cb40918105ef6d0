// The shipped program tells no one where its controls are.
#include "app/window/LayoutAnswers.h"

std::unique_ptr<LayoutAnswers> AnswerLayoutQueries(DUI::MDialog&) { return nullptr; }
