// The typed persisted values: their exact stored encodings, reading back, fallbacks for stored
// text that does not read, the lazy cache and the deferred float.
#include <gtest/gtest.h>

#include <cmath>

#include "DataTestSupport.h"
#include "data/ColorIds.h"
#include "data/SaveValues.h"
#include "platform/core/Log.h"

namespace torvalo::test {
namespace {

using platform::DateTime;
using platform::Prefs;
using P = ColorIds::PaintID;

class SaveValues : public StoreFixture {};

TEST_F(SaveValues, ScalarsStoreTheirExactEncoding) {
    SaveData::ZBSaveInt coins("int", 0);
    SaveData::ZBSaveFloat speed("float", 0.f);
    SaveData::ZBSaveBool yes("bool-true", false);
    SaveData::ZBSaveBool no("bool-false", true);
    SaveData::ZBSaveString text("text", "");
    SaveData::ZBSaveDateTime moment("date");
    SaveData::ZBSaveEnum<P> paint("enum", P::Red);
    SaveData::ZBSaveEnum<P> odd("enum-undeclared", P::Red);

    // The smallest 32-bit integer is written as a subtraction because 2147483648 does not fit an
    // int, and the minus sign would be applied to it afterwards.
    coins.SetValue(-2147483647 - 1);
    speed.SetValue(5.5f);
    yes.SetValue(true);
    no.SetValue(false);
    text.SetValue("Olá, mundo");
    moment.SetValue(DateTime(2023, 12, 25, 7, 5, 9));
    paint.SetValue(P::Silver);
    // A value outside the declared members is not lost: it is stored as its number, "42", in the
    // same text row that normally holds a name.
    odd.SetValue(static_cast<P>(42));

    // Booleans are stored as integers 1 and 0, and enumerations by name, so renaming a member
    // changes what old saves mean while reordering members does not.
    const std::pair<std::string, StoredRow> expected[] = {
        {"int", {"int", "-2147483648"}},
        {"float", {"float", "5.5"}},
        {"bool-true", {"int", "1"}},
        {"bool-false", {"int", "0"}},
        {"text", {"text", "Olá, mundo"}},
        {"date", {"text", "25/12/2023 07:05:09"}},
        {"enum", {"text", "Silver"}},
        {"enum-undeclared", {"text", "42"}},
    };
    for (const auto& [key, row] : expected) EXPECT_EQ(Stored(key), row) << key;

    // A new run reads every value back.
    Reopen();
    // None of these objects was read before the reopen, so each first read here goes to the store
    // instead of answering from a cache.
    EXPECT_EQ(coins.Value(), -2147483647 - 1);
    EXPECT_EQ(speed.Value(), 5.5f);
    EXPECT_TRUE(yes.Value());
    EXPECT_FALSE(no.Value());
    EXPECT_EQ(text.Value(), "Olá, mundo");
    EXPECT_EQ(moment.Value(), DateTime(2023, 12, 25, 7, 5, 9));
    EXPECT_EQ(paint.Value(), P::Silver);
}

TEST_F(SaveValues, FreshStoreGivesEveryDefault) {
    SaveData::ZBSaveInt gems("Gems", 10);
    SaveData::ZBSaveFloat best("best", -1.f);
    SaveData::ZBSaveBool on("on", true);
    SaveData::ZBSaveString name("name", "Player");
    SaveData::ZBSaveDateTime never("never");
    SaveData::ZBSaveDateTime given("given", DateTime(2024, 3, 2));
    SaveData::ZBSaveEnum<P> rimColor("rimColor", P::Silver);
    // Without a default the value remembers that none was given and reads as the lowest member,
    // here Red.
    SaveData::ZBSaveEnum<P> noDefault("noDefault");
    SaveData::ZBSaveArray<bool> flags("flags");

    EXPECT_EQ(gems.Value(), 10);
    EXPECT_EQ(best.Value(), -1.f);
    EXPECT_TRUE(on.Value());
    EXPECT_EQ(name.Value(), "Player");
    // A date without a default reads as the earliest date, the first day of year 1.
    EXPECT_EQ(never.Value().ToString(), "01/01/0001 00:00:00");
    EXPECT_EQ(given.Value(), DateTime(2024, 3, 2));
    EXPECT_EQ(rimColor.Value(), P::Silver);
    EXPECT_FALSE(noDefault.hasDefault);
    EXPECT_EQ(noDefault.Value(), P::Red);
    EXPECT_TRUE(flags.Value().empty());
    EXPECT_FALSE(Stored("Gems").has_value()) << "a read writes nothing";
}

TEST_F(SaveValues, StoredIntegersOtherThanOneReadFalse) {
    struct Case {
        std::int32_t stored;
        bool reads;
        bool logged;
    };
    // The default is true on purpose: 2 and -1 read as false, so an unexpected number is neither
    // taken as true nor replaced by the default. Those two are logged, while 0 and 1 pass
    // silently.
    for (const Case& c : {Case{1, true, false}, Case{0, false, false}, Case{2, false, true}, Case{-1, false, true}}) {
        Prefs::SetInt("flag", c.stored);
        platform::LogCapture log;
        SaveData::ZBSaveBool flag("flag", true);
        EXPECT_EQ(flag.Value(), c.reads) << c.stored;
        EXPECT_EQ(log.Contains("Save value \"flag\""), c.logged) << c.stored;
    }
}

TEST_F(SaveValues, EnumerationTextFallsBackToTheLowestMember) {
    struct Case {
        std::string stored;
        P reads;
    };
    // The default is Silver, so a result of Red can just be the lowest member. A declared number
    // such as "3" is accepted, but names must match exactly: wrong case or a leading blank fails.
    const Case cases[] = {{"Silver", P::Silver}, {"silver", P::Red}, {"Gold", P::Red}, {"3", P::Green},
                          {"99", P::Red},        {"", P::Red},       {" Silver", P::Red}};
    for (const Case& c : cases) {
        Prefs::SetString("paint", c.stored);
        // A new object for each row is needed, since one that has been read would answer from its
        // cache.
        SaveData::ZBSaveEnum<P> paint("paint", P::Silver);
        EXPECT_EQ(paint.Value(), c.reads) << '"' << c.stored << '"';
    }
    // Stored under another type: the default's name is what the read sees.
    Prefs::SetInt("paint", 7);
    // An integer row holds no text, so the read is handed "Blue" and parses that. This differs
    // from unreadable text, which would give Red.
    SaveData::ZBSaveEnum<P> paint("paint", P::Blue);
    EXPECT_EQ(paint.Value(), P::Blue);
}

TEST_F(SaveValues, DateTimeTextThatDoesNotParseGivesTheDefault) {
    // The rows fail for different reasons: another field order, hour 24, a day February does not
    // have, plain words and empty text. Unlike enumerations, dates fall back to the declared
    // default.
    for (const char* stored : {"2023-12-25 00:00:00", "25/12/2023 24:00:00", "31/02/2023 00:00:00", "garbage", ""}) {
        Prefs::SetString("when", stored);
        platform::LogCapture log;
        SaveData::ZBSaveDateTime when("when", DateTime(2020, 1, 1));
        EXPECT_EQ(when.Value(), DateTime(2020, 1, 1)) << stored;
        EXPECT_TRUE(log.Contains("Save value \"when\"")) << stored;
    }
    // The time may be left out and then counts as midnight. The day comes first, so this is 2
    // March and not 3 February.
    Prefs::SetString("when", "02/03/2024");
    SaveData::ZBSaveDateTime when("when");
    EXPECT_EQ(when.Value(), DateTime(2024, 3, 2));
}

TEST_F(SaveValues, ListsStoreCommaTextWithABlankForEmptyElements) {
    SaveData::ZBSaveArray<bool> flags("flags");
    flags.SetValue({true, false, false});
    EXPECT_EQ(Stored("flags"), (StoredRow{"text", "True,False,False"}));

    SaveData::ZBSaveArray<bool> none("none");
    // An empty list still writes a row, with empty text, and reads back as no elements rather than
    // one empty element.
    none.SetValue({});
    EXPECT_EQ(Stored("none"), (StoredRow{"text", ""}));

    SaveData::ZBSaveList<std::string> names("names");
    // An empty element is written as one blank, which keeps a list holding a single empty string
    // apart from an empty list. The price is that it reads back as " ", as the check after the
    // reopen shows.
    names.SetValue({"a", "", "c"});
    // Add puts the element at the end and stores the list again, so the text now ends in a comma
    // and a blank.
    names.Add("");
    EXPECT_EQ(Stored("names"), (StoredRow{"text", "a, ,c, "}));

    SaveData::ZBSaveArray<std::int32_t> numbers("numbers");
    numbers.SetValue({-5, 0, 2147483647});
    EXPECT_EQ(Stored("numbers"), (StoredRow{"text", "-5,0,2147483647"}));

    SaveData::ZBSaveArray<float> reals("reals");
    // Floats are written with few digits in a form that reads back to the same value; very small
    // ones use an exponent, so 1e-5 becomes "1E-05".
    reals.SetValue({0.1f, 1e-5f, -2.5f});
    EXPECT_EQ(Stored("reals"), (StoredRow{"text", "0.1,1E-05,-2.5"}));

    SaveData::ZBSaveArrayEnum<P> colours("colours");
    colours.SetValue({P::Silver, P::Red, static_cast<P>(40)});
    EXPECT_EQ(Stored("colours"), (StoredRow{"text", "Silver,Red,40"}));

    Reopen();
    EXPECT_EQ(flags.Value(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(none.Value().empty());
    EXPECT_EQ(names.Value(), (std::vector<std::string>{"a", " ", "c", " "}));
    EXPECT_EQ(numbers.Value(), (std::vector<std::int32_t>{-5, 0, 2147483647}));
    EXPECT_EQ(reals.Value(), (std::vector<float>{0.1f, 1e-5f, -2.5f}));
}

TEST_F(SaveValues, ListElementsThatDoNotReadTakeTheElementDefault) {
    struct Case {
        std::string stored;
        std::vector<bool> reads;
        bool logged;
    };
    // An unreadable element becomes false instead of being dropped, which keeps the positions of
    // the others: "," is two empty pieces and gives two elements. "1" is not accepted here,
    // although a single boolean is stored that way.
    const Case cases[] = {
        {"True,False,True", {true, false, true}, false},
        {" true ,FALSE,tRuE", {true, false, true}, false},  // any case, blanks around
        {"True,,True", {true, false, true}, true},         // an empty piece between two commas
        {"True,yes,1", {true, false, false}, true},
        {",", {false, false}, true},
    };
    for (const Case& c : cases) {
        Prefs::SetString("flags", c.stored);
        platform::LogCapture log;
        SaveData::ZBSaveArray<bool> flags("flags");
        EXPECT_EQ(flags.Value(), c.reads) << c.stored;
        EXPECT_EQ(log.Contains("Save value \"flags\""), c.logged) << c.stored;
    }

    Prefs::SetString("colours", "Silver,Gold,3,silver");
    SaveData::ZBSaveArrayEnum<P> colours("colours");
    // List elements follow the single enumeration's rules: "3" is Green by number, while "Gold"
    // and "silver" fall back to Red.
    EXPECT_EQ(colours.Value(), (std::vector<P>{P::Silver, P::Red, P::Green, P::Red}));

    // Blanks around a number are accepted. The last piece is one above the largest 32-bit integer,
    // so it reads as 0, just like "x".
    Prefs::SetString("numbers", "1, 2 ,x,2147483648");
    SaveData::ZBSaveList<std::int32_t> numbers("numbers");
    EXPECT_EQ(numbers.Value(), (std::vector<std::int32_t>{1, 2, 0, 0}));
}

TEST_F(SaveValues, SetValueAtIndexRewritesTheWholeList) {
    SaveData::ZBSaveArray<bool> flags("flags");
    flags.SetValue({false, false, false});
    flags.SetValueAtIndex(1, true);
    EXPECT_EQ(Stored("flags"), (StoredRow{"text", "False,True,False"}));
    // Index 3 is one past the end of three elements. The call throws before it writes, which the
    // unchanged row below confirms; the list is not extended.
    EXPECT_THROW(flags.SetValueAtIndex(3, true), std::out_of_range);
    EXPECT_EQ(Stored("flags"), (StoredRow{"text", "False,True,False"}));
}

TEST_F(SaveValues, ReadsTheStoreOnceUntilReset) {
    SaveData::ZBSaveInt coins("Coins", 0);
    // The object already exists when this number is stored, yet the next read finds it, so
    // constructing a value does not read the store.
    Prefs::SetInt("Coins", 500);
    EXPECT_EQ(coins.Value(), 500);
    Prefs::SetInt("Coins", 7);  // behind the value's back
    EXPECT_EQ(coins.Value(), 500) << "the cache answers";
    coins.ResetIsLoaded();
    EXPECT_EQ(coins.Value(), 7);

    // A write before any read leaves the value unloaded; the next read sees the store.
    SaveData::ZBSaveInt gems("Gems", 10);
    // The unloaded state does no harm for an ordinary value, because SetValue has already written
    // 3 to the store that the next read consults.
    gems.SetValue(3);
    EXPECT_FALSE(gems.IsLoaded());
    EXPECT_EQ(gems.Value(), 3);
}

TEST_F(SaveValues, DeleteAllMakesEveryValueReadItsDefault) {
    SaveData::ZBSaveInt coins("Coins", 0);
    SaveData::ZBSaveArray<bool> flags("flags");
    coins.SetValue(500);
    flags.SetValue({true});
    // Both values are read before the wipe to fill their caches. Reading defaults afterwards then
    // shows that DeleteAll drops what live objects remember along with the stored rows.
    EXPECT_EQ(coins.Value(), 500);
    EXPECT_EQ(flags.Value().size(), 1u);
    SaveData::DeleteAll();
    EXPECT_EQ(coins.Value(), 0);
    EXPECT_TRUE(flags.Value().empty());
    EXPECT_FALSE(Stored("Coins").has_value());
}

TEST_F(SaveValues, DeferredFloatReachesTheStoreOnlyOnFlush) {
    Prefs::SetFloat("distance", 2.f);
    // The third argument turns on deferred writing: SetValue changes memory at once, and the store
    // waits for WriteToPrefs.
    SaveData::ZBSaveFloat distance("distance", 0.f, true);
    EXPECT_TRUE(distance.efficientWriteToPrefs);
    EXPECT_EQ(distance.Value(), 2.f);
    distance.SetValue(5.5f);
    EXPECT_EQ(distance.Value(), 5.5f);
    EXPECT_EQ(Stored("distance"), (StoredRow{"float", "2.0"}));
    SaveData::WriteToPrefs();
    EXPECT_EQ(Stored("distance"), (StoredRow{"float", "5.5"}));

    // Not deferred: written at once.
    SaveData::ZBSaveFloat best("best", -1.f);
    best.SetValue(12.25f);
    EXPECT_EQ(Stored("best"), (StoredRow{"float", "12.25"}));
}

TEST_F(SaveValues, DeferredFloatNeverLosesOrOverwritesANumber) {
    Prefs::SetFloat("distance", 40.f);
    int commits = 0;
    // The counter runs through the blocks below, and starts after the seeding write. Each block
    // has its own object under the same key, destroyed at the closing brace, so a flush never
    // meets two of them.
    Prefs::SetCommitObserver([&] { ++commits; });
    {
        // Never read, never written: a flush must not put the unread default over the store.
        SaveData::ZBSaveFloat distance("distance", 0.f, true);
        SaveData::WriteToPrefs();
        EXPECT_EQ(commits, 0);
        EXPECT_EQ(Stored("distance"), (StoredRow{"float", "40.0"}));
    }
    {
        // Written before any read: the newer number stays, and is what the flush writes.
        SaveData::ZBSaveFloat distance("distance", 0.f, true);
        distance.SetValue(41.5f);
        // The read after the write must not fetch the stored 40 over the pending 41.5, which is
        // how an ordinary unloaded value would behave.
        EXPECT_EQ(distance.Value(), 41.5f);
        SaveData::WriteToPrefs();
        EXPECT_EQ(Stored("distance"), (StoredRow{"float", "41.5"}));
        SaveData::WriteToPrefs();  // nothing new
        // One commit in total: the first block made none, and the second flush found nothing
        // changed since the first.
        EXPECT_EQ(commits, 1);
    }
    {
        // Wiped with a change still waiting: the old progress must not come back on the flush.
        SaveData::ZBSaveFloat distance("distance", 0.f, true);
        distance.SetValue(99.f);
        SaveData::DeleteAll();
        // Deleting also has to cancel the pending 99. If the object still counted as changed, this
        // flush would write the old distance into the emptied store.
        SaveData::WriteToPrefs();
        EXPECT_FALSE(Stored("distance").has_value());
        EXPECT_EQ(distance.Value(), 0.f);
    }
}

TEST(SaveValuesStatic, CheckArrayLength) {
    const std::vector<bool> three{true, false, true};
    // A list longer than asked for is returned whole, so progress already saved is not cut off.
    EXPECT_EQ(SaveData::CheckArrayLength(three, 2), three);
    EXPECT_EQ(SaveData::CheckArrayLength(three, 3), three);
    // A short list is filled up with false, meaning that items added later start as not owned or
    // not set.
    EXPECT_EQ(SaveData::CheckArrayLength(three, 5), (std::vector<bool>{true, false, true, false, false}));
    // With an enumeration the length comes from its member count, multiplied by the second
    // argument: 10 window colours times 3 gives 30. Left out, the factor is one, so the 8 smoke
    // colours give 8.
    EXPECT_EQ(SaveData::CheckArrayLength<ColorIds::WindowID>(three, 3).size(), 30u);
    EXPECT_EQ(SaveData::CheckArrayLength<ColorIds::SmokeID>({}).size(), 8u);
    // Sixteen flags are one more than the 15 paints, so the no-cutting rule is checked for the
    // enumeration form too.
    const std::vector<bool> long16(16, true);
    EXPECT_EQ(SaveData::CheckArrayLength<ColorIds::PaintID>(long16), long16);
}

}  // namespace
}  // namespace torvalo::test
