#pragma once
// What the program editor's files share (smart_scenario_view_dialog.cpp and
// smart_scenario_view_sections.cpp): the theme's sizes and the editor's
// texts, taken with "using namespace program_editor_ui".
#include "core/l10n/localization.h"
#include "core/l10n/texts_program_editor.h"
#include "ui/theme/theme_manager.h"

namespace mahal {

namespace program_editor_ui {

using theme_metrics::m;
namespace pe = texts::program_editor;
using l10n_short::say;

}  // namespace program_editor_ui

}  // namespace mahal
