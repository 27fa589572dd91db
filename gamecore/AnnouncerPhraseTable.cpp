/*
 * Maps between the row number, title and event id of each announcer phrase. Titles are constants
 * in a fixed-order table, while the ids are computed once into a parallel array, either taken from
 * the row or hashed from its title. Lookups by title or id scan from the front and return the
 * first match, which matters because titles repeat and different titles can share an id. Going
 * from a row to its id and back can therefore land on an earlier row.
 */
#include "gamecore/AnnouncerPhraseTable.h"

#include "platform/sound/NameHash.h"

#include <array>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>

namespace Vo
{

namespace
{

// One phrase. A row's number is its place in the array, so inserting, removing or reordering rows
// shifts the number of every later row and whatever refers to it; appending at the end keeps the
// existing numbers.
struct Row
{
    const char* title;
    // 0: the hash of the title's event name.
    uint32_t fixedId = 0;
};

// In the order the tricks, menus and level data number them; a title can occur twice.
constexpr Row Rows[] = {
    {"Ain't Nothin' But Chicken Wing"},
    {"Amazing"},
    {"Awesome"},
    {"Awesomesauce"},
    {"Backflip"},
    {"Bangin'"},
    {"Barrel Roll"},
    {"Better Than Sliced Bread"},
    {"Big Mama Jama"},
    {"Blazin'"},
    {"Bomb Digity"},
    {"Boss"},
    {"Buh-Bam"},
    {"Burnt Rubber"},
    {"<Car Alarm>"},
    {"Car-Boom"},
    {"<Car Engine>"},
    {"<Car Horn>"},
    {"<Car Jet>"},
    {"<Car Jet Eject>"},
    {"<Car Jet Retract>"},
    {"Carnival"},
    {"Conquistador"},
    {"Cooking With Gas"},
    {"Cool"},
    {"Cool!"},
    {"Cool!!"},
    {"Cowabunga"},
    {"Crikey"},
    {"Dead Sexy"},
    {"<Default Horn>"},
    {"Double Dreamhands"},
    {"Double Mega"},
    {"Double Rainbow"},
    {"Dreidel"},
    {"Driving Miss Daisy"},
    {"Dyn-o-mite"},
    {"Eat Your Broccoli"},
    {"Epic"},
    {"Excellent"},
    {"Fantabulous"},
    {"<Fan Whoosh>"},
    {"Far Out"},
    {"Freestylin'"},
    {"Frisbee"},
    {"Funkadelic"},
    {"<Gliding Wing>"},
    {"Gnarly"},
    {"Go"},
    {"Goin' the Distance"},
    {"Good Stuff"},
    {"Grand Canyon"},
    {"Groovy"},
    {"Handspring"},
    {"Hardcore"},
    {"Headshot"},
    {"Hot Dog"},
    {"Inertia Sucks!"},
    {"Intense"},
    {"In the Bank"},
    {"It's Business Time"},
    {"Jammin'"},
    {"Juggernaut"},
    {"<Jump>"},
    {"Ka-Bam Son!"},
    {"Killer"},
    {"Knockout"},
    {"Lamesauce"},
    {"<Large Fan Whoosh>"},
    {"<Laser Obstacle>"},
    {"Lead Foot"},
    {"<Level 1 Playlist>"},
    {"<Mian Menu Playlist>"},
    {"Max Overdrive"},
    {"Mega"},
    {"Money"},
    {"Tarvagic"},
    {"Tarvic"},
    {"Tarvic"},
    {"Checkpoint"},
    {"Tarvic Start"},
    {"No Cigar"},
    {"No Handlebars"},
    {"No Way"},
    {"Nuclear"},
    {"Oh Shizzz"},
    {"Oh Yeah"},
    {"On the Edge"},
    {"Outstanding"},
    {"Over 9000"},
    {"Overheat"},
    {"Peas and Carrots"},
    {"Radical"},
    {"Ramp Hit"},
    {"<RAND_CITYAMBIENT>"},
    {"<RAND_CRASHAWESOMEPHRASES>"},
    {"<RAND_MEDIUMCRASH>"},
    {"<RAND_SCRAPE>"},
    {"<RAND_SHARDIMPACT>"},
    {"<RAND_SMALLCRASH>"},
    {"<RAND_TIRESKID>"},
    {"<RAND_TRICKAWESOMEPHRASES>", 0x1700CF0A},
    {"Roadkill"},
    {"<Saw>"},
    {"Shabang"},
    {"Shabango"},
    {"Shiny"},
    {"Snazzy"},
    {"So Good"},
    {"Spiffy"},
    {"Spinsanity"},
    {"Stella"},
    {"Step On It"},
    {"<STOMPERALARM>"},
    {"<STOMPERSTOMP>"},
    {"Student Driver"},
    {"Super"},
    {"Superfly"},
    {"Terrible, Terrible Damage"},
    {"That'll Do Pig, That'll Do"},
    {"That's Fantastic"},
    {"That's Whack"},
    {"The Final Countdown"},
    {"Tire Fire"},
    {"Too Hot"},
    {"Totally Awesome"},
    {"Totally Tubular"},
    {"To the Max"},
    {"Trippin'"},
    {"Tubular"},
    {"Twister City"},
    {"Ultracombo"},
    {"Unreal"},
    {"<VIPERGTS_REV>"},
    {"Way Good"},
    {"Weaksauce"},
    {"Whoa"},
    {"<WING IN>"},
    {"<WING OUT>"},
    {"Yahtzee"},
    {"Yeah"},
    {"Yeah!"},
    {"Yeah!!"},
    {"You're Out of Control!"},
    {"Burn Out"},
    {"Big Papa"},
    {"Crazy"},
    {"Ridiculous"},
    {"Technical Excellence"},
    {"Boom Headshot"},
    {"Carnival"},
    {"Cha-Ching"},
    {"Dude"},
    {"Fabulous"},
    {"Freakin'"},
    {"It's Friday"},
    {"Good Show"},
    {"Know When to Call it Good"},
    {"Airwalker"},
    {"Mountain Top"},
    {"Nice"},
    {"Oh Snap"},
    {"Oh Yeah"},
    {"Logarithmic"},
    {"Pizza"},
    {"Pretty Cool Guy"},
    {"Score"},
    {"Sonic Rain-Boom"},
    {"Supercooled"},
    {"The Power is Yours"},
    {"Tight"},
    {"Trick Mania"},
    {"Trickster"},
    {"Wonderful"},
    {"Bummer"},
    {"It Keeps Happening"},
    {"I Told You Bro"},
    {"Know When to Call it Bad"},
    {"Mondo Disaster"},
    {"How to Play"},
    {"Tutorial Complete"},
    {"Legendary"},
    {"Winning"},
    {"A Frame Behind"},
    {"Buckets of Tears"},
    {"Denied"},
    {"Destroyed"},
    {"Epic Fail"},
    {"Fragged"},
    {"Fragmented"},
    {"Game Over"},
    {"Rejected"},
    {"Sad Day"},
    {"So Sad"},
    {"Take-down"},
    {"Toasty"},
    {"Too Bad"},
    {"Uncool"},
    {"Unfortunate"},
    {"Wrecked"},
    {"Wreckless"},
    {"Achievement"},
    {"Unlocked"},
    {"Beat Your Rival"},
    {"First Place"},
    {"Second Place"},
    {"Third Place"},
    {"New High Score"},
    {"Where's Your Controller?"},
    {"Your Computer Is Too Slow"},
    {"1"},
    {"2"},
    {"3"},
    {"4"},
    {"5"},
    {"6"},
    {"7"},
    {"8"},
    {"9"},
    {"10"},
    {"<Countdown>"},
    {"<Tutorial Display Down>"},
    {"<Tutorial Display Up>"},
    {"Hold RT for Gas"},
    {"Hold LT for Brake"},
    {"Up Arrow for Gas"},
    {"Down Arrow for Brake"},
    {"LS for Turning"},
    {"Arrow keys for Steering"},
    {"Use LS and RS for tight turning"},
    {"Hold E for Roll Mode"},
    {"Use LB or A to Boost"},
    {"S for Boost"},
    {"Use RS for Tricks"},
    {"Hold E to do Tricks"},
    {"Press X to Hop"},
    {"D to Jump"},
    {"Press B to Fly"},
    {"A for Wings"},
    {"All Right"},
    {"Arabian Drift"},
    {"Back Twist"},
    {"Car Fu"},
    {"Ceiling Ride"},
    {"Extreme"},
    {"Front Twist"},
    {"Nose Wheelie"},
    {"Rad"},
    {"Right On"},
    {"Rockin'"},
    {"Rock N' Roll"},
    {"Smooth"},
    {"Sweet"},
    {"Twist"},
    {"Twist And Shout"},
    {"Wall Ride"},
    {"Well Done"},
    {"Wheelie"},
    {"Wicked"},
    {"Hasta La Vista"},
    {"Holy Toledo"},
    {"Sayonara"},
    {"Press F For Wings"},
    {"Press Shift To Boost"},
    {"Press Space To Jump"},
    {"WASD To Rotate the Car"},
    {"<Crushers>"},
    {"<Rand. Mine Explosion>"},
    {"<Screen Glass Break>"},
    {"<Smash Pole>"},
    {"<Spike Barrel>"},
    {"Grind"},
    {"Incredible!"},
    {"Shutdown"},
    {"Side Wheelie"},
    {"Unbelievable!"},
    {"<PLAY VAN HORN>"},
    {"<STOP VAN HORN>"},
    {"Access Violation"},
    {"All Right"},
    {"Astounding"},
    {"Aw, That's Too Bad"},
    {"Blown A Gasket"},
    {"Bogus"},
    {"Bogus Dude"},
    {"Boom Goes The Dynamite"},
    {"Boom Shakalaka"},
    {"Burning Up"},
    {"Cheater!"},
    {"Clever"},
    {"Crazed"},
    {"Critical Error"},
    {"Cunning"},
    {"Division By Zero"},
    {"<Dropship>"},
    {"Error 404:\nSuccess Not Found", 0xC1EF5910},
    {"Explosive"},
    {"Farewell"},
    {"Fireworks"},
    {"Flaming Hot"},
    {"Flip It Turnways"},
    {"Friendly Fire"},
    {"Frontflip"},
    {"Go Planet!"},
    {"Great Job"},
    {"Great Job"},
    {"High Stakes"},
    {"Hopeless"},
    {"Insane"},
    {"I Warned You Bro"},
    {"Like A Boss"},
    {"Mayday"},
    {"Neat-o!"},
    {"Neo Geo"},
    {"Nice Try"},
    {"Nifty"},
    {"Ninja"},
    {"Tarvi-Crashed", 0xDEF687ED},
    {"Tarvi-Crushed"},
    {"Tarvi-tastic"},
    {"No Brakes"},
    {"No, Just No"},
    {"Null-Terminated"},
    {"Oh No, It's All Gone Wrongways"},
    {"Outta the Park"},
    {"Owned"},
    {"Party Time"},
    {"Pedal To The Metal"},
    {"Professional"},
    {"Serious"},
    {"Shortcircuit"},
    {"So Close"},
    {"Special Delivery"},
    {"Spinn' An' Grinnin'", 0x8C8C6655},
    {"Spin To Win"},
    {"Stunning"},
    {"Supreme"},
    {"Swift"},
    {"Symphony of Destruction"},
    {"That's Gotta Hurt"},
    {"Thriller"},
    {"Truly Outrageous"},
    {"Vaporized"},
    {"Whirlwind"},
    {"Wrong Turn"},
    {"You're Riding Wild Horses"},
};

// Taken from the array itself, so an added row is counted at once and also enlarges the id array,
// which uses this as its size.
constexpr int RowCount = static_cast<int>(std::size(Rows));

// Reduces a title to its event name and hashes that. "Barrel Roll" becomes "play_barrelroll" and
// "<Jump>" becomes "play_jump". Since punctuation and case are dropped, "Cool", "Cool!" and
// "Cool!!" all become "play_cool" and get the same id. A title whose event is not named this way
// needs a fixedId in its row.
uint32_t HashedId(const char* title)
{
    std::string key = "play_";
    // The casts to unsigned char are required: isalnum and tolower have undefined behaviour for
    // negative values, which a plain char can hold for bytes above 127.
    for (const char* c = title; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return Snd::HashName(key);
}

// The ids of all rows, with ids[i] belonging to Rows[i]. They are computed on the first call, by
// EventId or FindId, so the hashing is done once and later calls only read the array.
const std::array<uint32_t, RowCount>& Ids()
{
    static const std::array<uint32_t, RowCount> ids = []
    {
        std::array<uint32_t, RowCount> made{};
        // Zero marks a row without a fixed id, so a row cannot fix the id 0 itself. For
        // "Tarvi-Crashed" the stored number is used and its title is never hashed, while
        // "Tarvi-Crushed" next to it goes through HashedId.
        for (int i = 0; i < RowCount; ++i)
            made[i] = Rows[i].fixedId ? Rows[i].fixedId : HashedId(Rows[i].title);
        return made;
    }();
    return ids;
}

} // namespace

int AnnouncerPhraseTable::Count()
{
    return RowCount;
}

// The pointer refers to a string constant, so it stays valid for the whole run and must not be
// freed.
const char* AnnouncerPhraseTable::Title(int index)
{
    return index >= 0 && index < RowCount ? Rows[index].title : nullptr;
}

// The bounds check comes before Ids(), so a bad number neither builds nor reads the array.
uint32_t AnnouncerPhraseTable::EventId(int index)
{
    return index >= 0 && index < RowCount ? Ids()[index] : 0;
}

// Compares the full title, case and punctuation included: "Cool!" finds row 25, not row 24 "Cool".
// Of a repeated title only the first row can be found, so "Carnival" gives row 21 although it
// occurs again further down. A null title skips the loop and gives -1.
int AnnouncerPhraseTable::Find(const char* title)
{
    for (int i = 0; title && i < RowCount; ++i)
        if (std::strcmp(Rows[i].title, title) == 0)
            return i;
    return -1;
}

// Scans the computed ids, so it finds fixed and hashed ids alike. For the id shared by "Cool",
// "Cool!" and "Cool!!" it returns 24, the first of the three.
int AnnouncerPhraseTable::FindId(uint32_t id)
{
    const std::array<uint32_t, RowCount>& ids = Ids();
    for (int i = 0; i < RowCount; ++i)
        if (ids[i] == id)
            return i;
    return -1;
}

// Relies on Title turning the -1 of a failed search into null, so callers must check before using
// the text. For a shared id the result may differ from the title the id was taken from: the id of
// row 26, "Cool!!", comes back as "Cool".
const char* AnnouncerPhraseTable::TitleOfId(uint32_t id)
{
    return Title(FindId(id));
}

} // namespace Vo
