// What the three effect-line commands (concentration lines 703, vanishing
// points 704, stream lines 716) share: each is a filter step the factory
// makes and the action palette does not edit; its settings record is made
// once, from the factory settings, and only of its own class; the record
// survives an action file and copies; and a step runs only in a page window.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "KxArchiveMem.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandSettingsDataEditTombowMerge.h"
#include "PKFilterConcentrateLineCommand.h"
#include "PKFilterStreamLineCommand.h"
#include "PKFilterVanishingPointCommand.h"

using namespace PKTOOL;

namespace {

// Per command: its settings traits, what its factory settings hold, and a few
// marked fields a record must keep through a file and a copy.
template <class Command>
struct Marks;

// The primary template is only declared, so a command added to the type list without its own
// specialization fails to compile.
template <>
struct Marks<PKFilterConcentrateLineCommand> {
  using Traits = PKConcentrateLineTraits;
  static void ExpectFactory(const _CONCENTRATELINE_DATA& d) { EXPECT_DOUBLE_EQ(d.LineLength, 20.0); }
  static void Set(_CONCENTRATELINE_DATA& d) {
    d.LineWidth = 1.5;
    d.LagCheck = 0;
    d.LagTable[9] = 7.25;
  }
  static void Expect(const _CONCENTRATELINE_DATA& d) {
    EXPECT_DOUBLE_EQ(d.LineWidth, 1.5);
    EXPECT_DOUBLE_EQ(d.LagTable[9], 7.25);
  }
};

template <>
struct Marks<PKFilterVanishingPointCommand> {
  using Traits = PKVanishingPointTraits;
  static void ExpectFactory(const _VANISHINGPOINT_DATA& d) {
    EXPECT_DOUBLE_EQ(d.LineAngle, 10.0);
    EXPECT_DOUBLE_EQ(d.LineWidth, 0.1);
    EXPECT_EQ(d.ApplyAll, 1);
    EXPECT_EQ(d.PointCount, 0);
  }
  static void Set(_VANISHINGPOINT_DATA& d) {
    d.LineWidth = 0.25;
    d.LineAngle = 7.5;
    d.PointCount = 2;
    d.Points[0][0] = 120;
    // A negative coordinate shows that the sign survives the archive.
    d.Points[1][1] = -40;
    d.PointAngles[0] = 12.5;
    d.PointAngles[1] = 3.0;
  }
  static void Expect(const _VANISHINGPOINT_DATA& d) {
    EXPECT_DOUBLE_EQ(d.LineWidth, 0.25);
    EXPECT_DOUBLE_EQ(d.LineAngle, 7.5);
    // A failed ASSERT leaves only this function, before the entries of a wrongly sized list are
    // compared; the calling test goes on.
    ASSERT_EQ(d.PointCount, 2);
    EXPECT_EQ(d.Points[0][0], 120);
    EXPECT_EQ(d.Points[1][1], -40);
    EXPECT_DOUBLE_EQ(d.PointAngles[0], 12.5);
  }
};

template <>
struct Marks<PKFilterStreamLineCommand> {
  using Traits = PKStreamLineTraits;
  static void ExpectFactory(const _STREAMLINE_DATA& d) { EXPECT_EQ(d.LineCount, 8); }
  static void Set(_STREAMLINE_DATA& d) {
    d.LineCount = 12;
    d.Color = 3;
    d.LagTable[7] = 1.25;
  }
  static void Expect(const _STREAMLINE_DATA& d) {
    EXPECT_EQ(d.LineCount, 12);
    EXPECT_EQ(d.Color, 3);
    EXPECT_DOUBLE_EQ(d.LagTable[7], 1.25);
  }
};

template <class Command>
class EffectLineCommand : public ::testing::Test {
protected:
  using M = Marks<Command>;
  using Data = typename M::Traits::Data;
  // A command holding a record made elsewhere.
  struct Holding : Command {
    // The this-> is needed because the base is a template parameter, whose members are not found
    // by plain name. The tests never delete a record handed over here, so the command has to take
    // ownership.
    void Hold(PKCommandSettingsDataBase* record) { this->SetSettings(record); }
  };
};

using Commands =
    ::testing::Types<PKFilterConcentrateLineCommand, PKFilterVanishingPointCommand, PKFilterStreamLineCommand>;
TYPED_TEST_SUITE(EffectLineCommand, Commands);

TYPED_TEST(EffectLineCommand, IsAFilterStepTheFactoryMakesAndThePaletteDoesNotEdit) {
  std::unique_ptr<PKCommandBase> made(CreateRegisteredCommand(TypeParam::kNumber));
  // A dynamic_cast of null gives null, so this also stops the test when the factory makes nothing
  // for the number.
  ASSERT_NE(dynamic_cast<TypeParam*>(made.get()), nullptr) << TypeParam::kNumber << " is registered as another class";
  TypeParam command;
  EXPECT_EQ(command.GetNumber(), TypeParam::kNumber);
  EXPECT_EQ(command.GetCategory(), PKCommandBase::kCategoryFilter);
  EXPECT_EQ(command.CanEditSettings(), 0);
}

TYPED_TEST(EffectLineCommand, RecordIsMadeOnceFromTheFactorySettingsAndOnlyOfItsOwnClass) {
  using Data = typename TestFixture::Data;
  Data& used = TestFixture::M::Traits::LastUsed();
  const Data kept = used;
  // Fills the last used settings with a pattern, so that a record built from them instead of the
  // factory settings fails the comparison below.
  std::memset(&used, 0x5A, sizeof used);
  TypeParam command;
  ASSERT_EQ(command.GetSettings(), nullptr);
  auto* record = command.GetSettingsData();
  // Put back before the next ASSERT, because a failure there leaves the test at once and later
  // tests would find the pattern.
  used = kept;
  ASSERT_NE(record, nullptr);
  Data factory;
  TestFixture::M::Traits::SetDefaults(factory);
  // Any padding bytes are compared as well, so the record must match the defaults byte for byte,
  // not only field by field.
  EXPECT_EQ(std::memcmp(&record->data, &factory, sizeof factory), 0) << "a new record holds the factory settings";
  TestFixture::M::ExpectFactory(record->data);
  EXPECT_EQ(record->NeedsDialog(), 0);
  EXPECT_EQ(command.GetSettingsData(), record) << "the record is made once";

  typename TestFixture::Holding other;
  auto* foreign = new PKCommandSettingsDataEditTombowMerge();
  other.Hold(foreign);
  EXPECT_EQ(other.GetSettingsData(), nullptr);
  // The qualified call runs the base class's own version, past anything the command defines under
  // that name, and so shows which record is still held.
  EXPECT_EQ(other.PKCommandBase::GetSettings(), foreign) << "nothing is made in place of another record";
}

TYPED_TEST(EffectLineCommand, RecordSurvivesTheActionFileAndCopies) {
  TypeParam command;
  TestFixture::M::Set(command.GetSettingsData()->data);
  KxArchiveMem ar(KxArchive::kSaving, 0);
  command.GetSettingsData()->Serialize(ar);
  // The same archive turns from writing to reading, so the new record is filled from the very
  // bytes the first one wrote.
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  std::remove_pointer_t<decltype(command.GetSettingsData())> back, copy;
  back.Serialize(ar);
  TestFixture::M::Expect(back.data);
  // The source is the record read from the archive, so the marks have passed through both the file
  // and the copy by the last check.
  copy.CopyFrom(back);
  TestFixture::M::Expect(copy.data);
}

TYPED_TEST(EffectLineCommand, RunsOnlyInAPageWindow) {
  PKCommandContext context;
  TypeParam command;
  // A context left as constructed and a null one must both give 0, so Execute has to test the
  // pointer before it reads through it.
  EXPECT_EQ(command.Execute(&context), 0);
  EXPECT_EQ(command.Execute(nullptr), 0);
}

}  // namespace
