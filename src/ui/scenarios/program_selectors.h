#pragma once
// The pickers of a new trigger's, condition's or action's kind: a grid of
// the kinds the building offers (3 a row in a window at least 400 pixels
// wide, else 2). A tile closes the picker, then hands over a new record of
// its kind with its first values; the caller opens the kind's editor.
// Closed any other way, a picker hands over nothing.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/scenarios/program_entries.h"

#include <functional>
#include <memory>
#include <vector>

class QGridLayout;

namespace mahal {

class KindSelectorDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // min(0.9 × window width, 400) × min(0.9 × window height, 800).
    static QSize dialogSize(QSize window);
    static int columnsFor(int windowWidth) { return windowWidth >= 400 ? 3 : 2; }

    const std::vector<ProgramKindTile>& tiles() const { return tiles_; }
    // The tile of a kind, or null when the building does not offer it.
    QPushButton* tile(std::int64_t type) const;
    int columns() const { return columns_; }

protected:
    KindSelectorDialog(const QString& title, std::vector<ProgramKindTile> tiles, std::function<void(std::int64_t)> pick);
    void resizeEvent(QResizeEvent* e) override;

private:
    void layTiles(int columns);

    std::vector<ProgramKindTile> tiles_;
    std::vector<QPushButton*> buttons_;
    QGridLayout* grid_;
    int columns_ = 0;
};

class ConditionSelectorDialog : public KindSelectorDialog {
    Q_OBJECT
public:
    ConditionSelectorDialog(Building& building, bool trigger,
                            std::function<void(std::shared_ptr<SmartScenarioCondition>)> chosen);
    // "If" or "and", a blank and the phrase.
    static QString title(bool trigger);
};

class ThenSelectorDialog : public KindSelectorDialog {
    Q_OBJECT
public:
    ThenSelectorDialog(Building& building, std::function<void(std::shared_ptr<Then>)> chosen);
    static QString title();
};

}  // namespace mahal
