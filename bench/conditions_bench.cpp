// The lines of a program view: 200 triggers and conditions of every kind,
// each its picture and its sentence, in a building of 5,000 items, built
// into a column of labels, against the same lines with fixed texts, in
// interleaved rounds. The sentences find their items through one lookup by
// id made for the whole view. Offscreen, nothing leaves the machine.
#include "gui_bench_main.h"
#include "bench_rounds.h"

#include "core/json.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/family_registry.h"
#include "model/scenarios/conditions/condition_sentences.h"
#include "ui/images/images_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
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

void BM_ProgramLinesVsFixedTexts(benchmark::State& state) {
    Building building(QStringLiteral("Home"), 5);
    const ItemTypes kinds[] = {ItemTypes::SW_LIGHT, ItemTypes::KEY, ItemTypes::Input, ItemTypes::LuxMeter,
                               ItemTypes::MultiMeter, ItemTypes::LevelMeter, ItemTypes::FIRE_DETECTOR};
    for (int i = 0; i < kItems; ++i) {
        Item generic;
        generic.id = 10000 + i;
        generic.building_id = 5;
        generic.storedName = QStringLiteral("آیتم %1").arg(i);
        building.items.push_back(FamilyRegistry::instance().make(kinds[i % 7], generic));
    }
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

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
