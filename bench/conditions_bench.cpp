// The lines of a program view: 200 triggers and conditions of every kind,
// each its picture and its sentence, in a building of 5,000 items, built
// into a column of labels, against the same lines with fixed texts, in
// interleaved rounds. The sentences find their items through one lookup by
// id made for the whole view. Then the program view itself: its lines built
// again (as on opening, or when the building's items change) for a program
// of 200 lines of every kind, against the same view over 200 lines whose
// sentence is a fixed text (remote key presses). Offscreen, nothing leaves
// the machine.
#include "gui_bench_main.h"
#include "bench_rounds.h"

#include "core/json.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/family_registry.h"
#include "model/scenarios/conditions/condition_sentences.h"
#include "model/scenarios/smart_scenario.h"
#include "model/user.h"
#include "services/auth.h"
#include "support/fake_login.h"
#include "ui/images/images_list.h"
#include "ui/scenarios/smart_scenario_view_dialog.h"
#include "ui/shell/my_app.h"

#include <QApplication>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <span>
#include <vector>

using namespace mahal;

namespace {

constexpr int kItems = 5000;
constexpr int kLines = 200;
const QSize kPicture(24, 24);

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One line: the kind's picture and the text.
void addLine(QVBoxLayout* col, QWidget* parent, const QString& text) {
    auto* row = new QHBoxLayout;
    auto* pic = new QLabel(parent);
    pic->setPixmap(imagePixmap(ImagesList::Clock, kPicture));
    row->addWidget(pic);
    row->addWidget(new QLabel(text, parent), 1);
    col->addLayout(row);
}

// kItems items with ids from 10000, the kinds taken in turn.
void fillItems(Building& building, std::span<const ItemTypes> kinds) {
    for (int i = 0; i < kItems; ++i) {
        Item generic;
        generic.id = 10000 + i;
        generic.building_id = 5;
        generic.storedName = QStringLiteral("آیتم %1").arg(i);
        building.items.push_back(bench::engine().families().make(kinds[std::size_t(i) % kinds.size()], generic));
    }
}

void BM_ProgramLinesVsFixedTexts(benchmark::State& state) {
    Building building(QStringLiteral("Home"), 5);
    const ItemTypes kinds[] = {ItemTypes::SW_LIGHT, ItemTypes::KEY, ItemTypes::Input, ItemTypes::LuxMeter,
                               ItemTypes::MultiMeter, ItemTypes::LevelMeter, ItemTypes::FIRE_DETECTOR};
    fillItems(building, kinds);
    // The lines name items spread over the whole list.
    std::vector<std::shared_ptr<SmartScenarioCondition>> lines;
    for (int i = 0; i < kLines; ++i) {
        const std::int64_t id = 10000 + (i * 7919) % kItems;
        Json j;
        switch (i % 10) {
        case 0: j = {{"type", 7}, {"id", id}, {"st", 1}, {"ksTime", 90000}}; break;
        case 1: j = {{"type", 5}, {"id", id}, {"st", true}}; break;
        case 2: j = {{"type", 9}, {"id", id}, {"st", false}}; break;
        case 3: j = {{"type", 12}, {"id", id}, {"lux", 40}, {"biggerThan", true}}; break;
        case 4: j = {{"type", 13}, {"id", id}, {"compare", 2}, {"value1", 10.0}, {"value2", 20.5}}; break;
        case 5: j = {{"type", 15}, {"id", id}, {"sensorId", 5}, {"percentage", 30.0}}; break;
        case 6: j = {{"type", 14}, {"id", id}}; break;
        case 7: j = {{"type", 10}, {"id", id}, {"compare", 3}, {"temp1", 20.0}, {"temp2", 30.0}, {"hum1", 60.0}, {"hum2", 70.0}}; break;
        case 8: j = Json::parse(R"({"type":1,"min1":870,"min2":960,"sp1":0,"sp2":0,"type1":1,"type2":1,"ut":true})"); break;
        default: j = {{"type", 8}, {"remoteId", 0}, {"data", Json::array()}}; break;
        }
        lines.push_back(SmartScenarioCondition::fromJson(j));
    }
    QStringList fixed;
    for (int i = 0; i < kLines; ++i) fixed << QStringLiteral("آیتم %1 وصل شد و در مدت 1 دقیقه تغییر وضعیت ندهد").arg(i);

    bench::Rounds rounds;
    for (auto _ : state) {
        {
            const auto t0 = std::chrono::steady_clock::now();
            QWidget view;
            auto* col = new QVBoxLayout(&view);
            const ItemLookup lookup(building);
            for (int i = 0; i < kLines; ++i)
                addLine(col, &view, conditionSentence(*lines[std::size_t(i)], i % 2 == 0, building, &lookup));
            view.adjustSize();
            rounds.add("sentences", secondsSince(t0));
        }
        {
            const auto t0 = std::chrono::steady_clock::now();
            QWidget view;
            auto* col = new QVBoxLayout(&view);
            for (int i = 0; i < kLines; ++i) addLine(col, &view, fixed[i]);
            view.adjustSize();
            rounds.add("fixed texts", secondsSince(t0));
        }
    }
    state.counters["sentences_ms"] = rounds.median("sentences") * 1e3;
    state.counters["fixed_ms"] = rounds.median("fixed texts") * 1e3;
    rounds.report(state, "program lines", "sentences", "fixed texts", "lines_ratio");
}
BENCHMARK(BM_ProgramLinesVsFixedTexts)->Iterations(9)->Unit(benchmark::kMillisecond);

// A trigger or condition of each kind, naming the item with that id.
Json lineOf(int i, std::int64_t id) {
    switch (i % 12) {
    case 0: return {{"type", 7}, {"id", id}, {"st", 1}, {"ksTime", 90000}};
    case 1: return {{"type", 5}, {"id", id}, {"st", true}, {"ksTime", 0}};
    case 2: return {{"type", 9}, {"id", id}, {"st", false}, {"ksTime", 0}};
    case 3: return {{"type", 12}, {"id", id}, {"lux", 40}, {"biggerThan", true}, {"ksTime", 0}};
    case 4: return {{"type", 13}, {"id", id}, {"compare", 2}, {"value1", 10.0}, {"value2", 20.5}, {"ksTime", 0}};
    case 5: return {{"type", 15}, {"id", id}, {"sensorId", 5}, {"percentage", 30.0}, {"ksTime", 0}};
    case 6: return {{"type", 14}, {"id", id}};
    case 7:
        return {{"type", 10}, {"id", id}, {"compare", 3}, {"temp1", 20.0}, {"temp2", 30.0},
                {"hum1", 60.0}, {"hum2", 70.0}, {"ksTime", 0}};
    case 8: return Json::parse(R"({"type":1,"min1":870,"min2":960,"sp1":0,"sp2":0,"type1":1,"type2":1,"ut":true})");
    case 9: return {{"type", 3}, {"sensors", Json::array({{{"id", id}}, {{"id", id + 12}}})}};
    case 10: return {{"type", 6}, {"id", id}, {"mode", 2}};
    default: return {{"type", 8}, {"remoteId", 0}, {"data", Json::array({1, 2, 3})}};
    }
}

void BM_ProgramViewVsFixedTexts(benchmark::State& state) {
    auto user = std::make_shared<User>();
    user->id = 12;
    auto home = std::make_unique<Building>(QStringLiteral("Home"), 5);
    Building* building = home.get();
    // Kinds by the line each id is named by: line i % 12 names kinds[i % 12].
    const ItemTypes kinds[] = {ItemTypes::SW_LIGHT,   ItemTypes::KEY,        ItemTypes::Input,
                               ItemTypes::LuxMeter,   ItemTypes::MultiMeter, ItemTypes::LevelMeter,
                               ItemTypes::FIRE_DETECTOR, ItemTypes::SW_LIGHT, ItemTypes::SW_LIGHT,
                               ItemTypes::PIR_SENSOR, ItemTypes::Security,   ItemTypes::SW_LIGHT};
    fillItems(*building, kinds);
    auto program = std::make_shared<SmartScenario>();
    program->id = QStringLiteral("1765000500");
    program->name = QStringLiteral("همه");
    auto fixed = std::make_shared<SmartScenario>();
    fixed->id = QStringLiteral("1765000501");
    fixed->name = QStringLiteral("ثابت");
    for (int i = 0; i < kLines; ++i) {
        // Items spread over the whole list, each of the kind its line names.
        const std::int64_t id = 10000 + (i % 12) + 12 * ((i * 7919) % (kItems / 12 - 1));
        auto& list = i % 2 ? program->conditions : program->triggers;
        list.push_back(SmartScenarioCondition::fromJson(lineOf(i, id)));
        (i % 2 ? fixed->conditions : fixed->triggers).push_back(SmartScenarioCondition::fromJson(lineOf(11, 0)));
    }
    building->smartScenarios = {program, fixed};
    user->buildings.push_back(std::move(home));
    bench::engine().auth().setUser(user);

    test::FakeLogin login;
    MyApp::Options o;
    o.engine = bench::engine().parts();
    o.login = &login;
    MyApp app(o);
    app.applyLanguage(Language::Fa);
    app.resize(QSize(1024, 700));
    app.show();
    auto* fixedView = openDialog<SmartScenarioViewDialog>(&app, fixed, *building);
    auto* view = openDialog<SmartScenarioViewDialog>(&app, program, *building);
    QApplication::processEvents();

    bench::Rounds rounds;
    for (auto _ : state) {
        {
            const auto t0 = std::chrono::steady_clock::now();
            view->rebuild();
            QApplication::processEvents();
            rounds.add("view", secondsSince(t0));
        }
        {
            const auto t0 = std::chrono::steady_clock::now();
            fixedView->rebuild();
            QApplication::processEvents();
            rounds.add("fixed view", secondsSince(t0));
        }
    }
    state.counters["view_ms"] = rounds.median("view") * 1e3;
    state.counters["fixed_view_ms"] = rounds.median("fixed view") * 1e3;
    rounds.report(state, "program view", "view", "fixed view", "view_ratio");
    app.dialogs().closeAll();
    QApplication::processEvents();
    bench::engine().auth().setUser(nullptr);
}
BENCHMARK(BM_ProgramViewVsFixedTexts)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
