// The four value fields without drawing: assignment, the assignment at measurement start, the
// loudest-location kinds, what a field draws, the blink counter and the records the web
// interface reads.

#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "display/ValueFieldModel.h"

namespace dezimo {
namespace {

using test::dinLikeInputs;
using test::LanguageGuard;

TEST(ValueFieldModel, AssignmentKeepsKnownKindsOnly) {
    ValueFieldModel model;
    EXPECT_EQ(model.Assignment(), (std::array<int, 4>{2, 1, 3, 4}));
    model.SetAssignment({201, 77, 16, 102});
    EXPECT_EQ(model.Assignment(), (std::array<int, 4>{201, 0, 16, 102}));
    EXPECT_TRUE(model.SetKind(2, 15));
    EXPECT_FALSE(model.SetKind(0, 15));
    EXPECT_FALSE(model.SetKind(5, 15));
    EXPECT_EQ(model.KindOf(2), 15);
    EXPECT_EQ(model.KindOf(5), 0);

    model.SetFindPeak(true);
    EXPECT_EQ(model.KindOf(1), 14);
    EXPECT_EQ(model.KindOf(2), 20);
    EXPECT_EQ(model.KindOf(3), 102);
    EXPECT_EQ(model.KindOf(4), 103);
    model.SetFindPeak(false);
    EXPECT_EQ(model.KindOf(2), 15);  // the stored assignment is back
}

TEST(ValueFieldModel, AssignmentAtMeasurementStart) {
    struct Case {
        std::array<int, 4> before;
        bool leqActive;
        bool shortActive;
        std::array<int, 4> after;
    };
    const Case cases[] = {
        {{2, 1, 3, 4}, true, true, {2, 1, 3, 4}},      // both shown already
        {{3, 4, 12, 16}, true, true, {2, 1, 12, 16}},  // Leq into field 1, then short Leq into field 2
        {{1, 4, 12, 16}, true, true, {1, 2, 12, 16}},  // field 1 shows the short Leq: Leq into field 2
        {{2, 4, 12, 16}, true, true, {2, 1, 12, 16}},  {{3, 4, 12, 16}, false, true, {1, 4, 12, 16}},
        {{3, 4, 12, 16}, true, false, {2, 4, 12, 16}}, {{3, 4, 12, 16}, false, false, {3, 4, 12, 16}},
        {{3, 4, 2, 1}, true, true, {3, 4, 2, 1}},  // shown in the lower fields counts too
    };
    for (const Case& c : cases) {
        ValueFieldModel model;
        model.SetAssignment(c.before);
        EXPECT_EQ(model.AssignForMeasurement(c.leqActive, c.shortActive), c.before != c.after);
        EXPECT_EQ(model.Assignment(), c.after);
    }
}

TEST(ValueFieldModel, ComposeWhatAFieldDraws) {
    LanguageGuard german(kLangGerman);
    ValueFieldModel model;
    model.SetAssignment({2, 0, 8, 3});
    FieldInputs in = dinLikeInputs();
    in.leqColorMode = 2;

    const FieldView leq = model.Compose(1, in, true);
    EXPECT_EQ(leq.kind, 2);
    EXPECT_FALSE(leq.empty);
    EXPECT_EQ(leq.mainText, "95,3");
    EXPECT_EQ(leq.caption, "LAeq30min (Raster), Aktuell: 40%");
    EXPECT_EQ(leq.state, 2);  // coloured by the expected Leq 97.1
    EXPECT_TRUE(leq.progressBar);
    EXPECT_EQ(leq.progressPercent, 40);
    EXPECT_EQ(leq.previewKind, 4);
    EXPECT_EQ(leq.previewCaption, "Erwartungswert (LAeq30min)");

    const FieldView none = model.Compose(2, in, true);
    EXPECT_TRUE(none.empty);
    EXPECT_FALSE(none.progressBar);

    // The progress option off; the distance kind never has a progress bar.
    EXPECT_FALSE(model.Compose(4, in, false).progressBar);
    EXPECT_FALSE(model.Compose(3, in, true).progressBar);
    EXPECT_EQ(model.Compose(3, in, true).previewKind, 4);

    // Suppressed values: every field empty.
    EXPECT_TRUE(model.Compose(1, in, true, true).empty);
}

TEST(ValueFieldModel, BlinkingFollowsTheCounter) {
    ValueFieldModel model;
    model.SetAssignment({2, 1, 3, 4});
    FieldInputs in = dinLikeInputs();
    in.blinkMode = 0x10;    // exceedances blink
    in.levels.leq = 100.0;  // above 99.05
    const int drawn[] = {3, 3, 3, 0, 0, 0, 3, 3};
    for (const int expected : drawn) {
        const FieldView view = model.Compose(1, in, true);
        EXPECT_EQ(view.state, 5);
        EXPECT_EQ(view.drawnState, expected) << "phase " << model.BlinkPhase();
        model.AdvanceBlink();
    }
}

TEST(ValueFieldModel, RecordsCountChangesOfValueAndCaption) {
    LanguageGuard english(kLangEnglish);
    ValueFieldModel model;
    model.SetAssignment({1, 0, 3, 4});
    FieldInputs in = dinLikeInputs();
    model.Compose(1, in, true);
    const FieldRecord& record = model.Record(1);
    EXPECT_EQ(record.aFeldWert, "97,3; dB");
    EXPECT_EQ(record.aFeldLabel, "LAeq10s");
    EXPECT_EQ(record.aStatusColor, 2);
    EXPECT_EQ(record.aStatusWert, 1);
    EXPECT_EQ(record.aStatusLabel, 1);

    model.Compose(1, in, true);  // nothing changed
    EXPECT_EQ(record.aStatusWert, 1);
    EXPECT_EQ(record.aStatusLabel, 1);

    in.levels.leqShort = 99.3;  // new value and state, same caption
    model.Compose(1, in, true);
    EXPECT_EQ(record.aFeldWert, "99,3; dB");
    EXPECT_EQ(record.aStatusColor, 3);
    EXPECT_EQ(record.aStatusWert, 2);
    EXPECT_EQ(record.aStatusLabel, 1);

    in.levels.leqShortBlocks = 16;  // the window restarted: the caption changes
    model.Compose(1, in, true);
    EXPECT_EQ(record.aFeldLabel, "LAeq10s (2 Seconds)");
    EXPECT_EQ(record.aStatusLabel, 2);

    EXPECT_EQ(model.Record(0).aStatusWert, 0);
    model.Compose(2, in, true);
    EXPECT_EQ(model.Record(2).aFeldWert, ";No display selected");
}

}  // namespace
}  // namespace dezimo
