/*
 * Builds the lookup tables that turn a square, and for sliders also an occupancy, into a set of
 * attacked squares. staticInitialize does this in one run: king, knight and pawn tables by
 * shifting a single bit, then the slider tables, then the squares between aligned pairs. For a
 * slider, the ray walker gives the mask, and fillUnfilledSlots stores the attack set of every mask
 * subset in the slot picked by its product with the multiplier, the same slot rookAttacks and
 * bishopAttacks compute later. The direction and distance tables are constants that do not depend
 * on that call.
 */
#include "bitBoard.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "tableMemory.h"

U64 BitBoard::kingAttacks[64];
U64 BitBoard::knightAttacks[64];
U64 BitBoard::whitePawnAttacks[64];
U64 BitBoard::blackPawnAttacks[64];
U64 BitBoard::whitePawnBlockerMasks[64];
U64 BitBoard::blackPawnBlockerMasks[64];
U64 BitBoard::rookMasks[64];
U64 BitBoard::bishopMasks[64];
// Null until staticInitialize runs, so a slider lookup before that would read through a null
// pointer. The pointers own nothing: they refer into vectors, which must not be resized once these
// are set.
const U64* BitBoard::rookAttackTables[64];
const U64* BitBoard::bishopAttackTables[64];
std::vector<U64> BitBoard::sliderAttackStorage;
U64 BitBoard::squaresBetween[64][64];

// The edge files have one neighbour and the others two: entry 0 is b4 alone, entry 1 is a4 and c4.
const U64 BitBoard::epNeighbourMasks[16] = {
    0x0000000002000000ULL, 0x0000000005000000ULL, 0x000000000A000000ULL, 0x0000000014000000ULL,
    0x0000000028000000ULL, 0x0000000050000000ULL, 0x00000000A0000000ULL, 0x0000000040000000ULL,
    0x0000000200000000ULL, 0x0000000500000000ULL, 0x0000000A00000000ULL, 0x0000001400000000ULL,
    0x0000002800000000ULL, 0x0000005000000000ULL, 0x000000A000000000ULL, 0x0000004000000000ULL};

namespace {

// Both pair tables are indexed by the difference of the squares in a 16-wide
// board, so every (from, to) pair with the same offset shares an entry.
constexpr std::array<std::int8_t, 239> makeDirectionTable() {
    std::array<std::int8_t, 239> t{};
    for (int dy = -7; dy <= 7; dy++) {
        for (int dx = -7; dx <= 7; dx++) {
            // A line gives a single king step whatever the distance, so a1 to a4 yields 8, while a
            // knight jump gives its whole offset, a1 to b3 yielding 17. Zero therefore means that
            // no line or jump joins the squares.
            int step = 0;
            if (dx == 0 && dy == 0)
                step = 0;
            else if (dx == 0 || dy == 0 || dx == dy || dx == -dy)
                step = (dy > 0 ? 8 : dy < 0 ? -8 : 0) + (dx > 0 ? 1 : dx < 0 ? -1 : 0);
            else if ((dx * dx + dy * dy) == 5)
                step = dy * 8 + dx; // knight jump
            // The index runs from 0x77 - 112 - 7 = 0 to 0x77 + 112 + 7 = 238, which is why the
            // table has 239 entries. As dx spans 15 values and rows are 16 apart, no two offsets
            // collide.
            t[0x77 + dy * 16 + dx] = static_cast<std::int8_t>(step);
        }
    }
    return t;
}

// A diagonal step covers a file and a rank at once, so the number of king moves is the larger of
// the two differences: a1 to c8 has 2 and 7 and gives 7.
constexpr std::array<std::uint8_t, 239> makeKingDistanceTable() {
    std::array<std::uint8_t, 239> t{};
    for (int dy = -7; dy <= 7; dy++)
        for (int dx = -7; dx <= 7; dx++) {
            int ax = dx < 0 ? -dx : dx;
            int ay = dy < 0 ? -dy : dy;
            t[0x77 + dy * 16 + dx] = static_cast<std::uint8_t>(ax > ay ? ax : ay);
        }
    return t;
}

// A square's table has 2 to the power of its count slots. The count may be below the number of
// mask squares: b7 has 10 mask squares but 9 bits, which halves its table and works only if
// occupancies sharing a slot have equal attack sets.
constexpr std::array<int, 64> rookBits102 = {
    12, 11, 11, 11, 11, 11, 11, 12,
    11, 10, 10, 11, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 11, 10, 10, 10, 11,
    10,  9,  9,  9,  9,  9, 10, 10,
    11, 10, 10, 10, 10, 11, 10, 11};

// The older release: d2 and d6 use exactly their mask bits, g8 one bit more.
constexpr std::array<int, 64> rookBits101 = {
    12, 11, 11, 11, 11, 11, 11, 12,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    10,  9,  9,  9,  9,  9, 10, 10,
    11, 10, 10, 10, 10, 11, 11, 11};

// Each multiplier is tied to the index-bit count of the same square. Changing either one alone
// moves occupancies to other slots and can make different attack sets clash.
constexpr std::array<U64, 64> rookMagics102 = {
    0x19A80065FF2BFFFFULL, 0x3FD80075FFEBFFFFULL, 0x4010000DF6F6FFFEULL, 0x0050001FAFFAFFFFULL,
    0x0050028004FFFFB0ULL, 0x7F600280089FFFF1ULL, 0x7F5000B0029FFFFCULL, 0x5B58004848A7FFFAULL,
    0x002A90005547FFFFULL, 0x000050007F13FFFFULL, 0x007FA0006013FFFFULL, 0x006A9005656FFFFFULL,
    0x007F600F600AFFFFULL, 0x007EC007E6BFFFE2ULL, 0x007EC003EEBFFFFBULL, 0x0071D002382FFFDAULL,
    0x009F803000E7FFFAULL, 0x00680030008BFFFFULL, 0x00606060004F3FFCULL, 0x001A00600BFF9FFDULL,
    0x000D006005FF9FFFULL, 0x0001806003005FFFULL, 0x00000300040BFFFAULL, 0x000192500065FFEAULL,
    0x00FFF112D0006800ULL, 0x007FF037D000C004ULL, 0x003FD062001A3FF8ULL, 0x00087000600E1FFCULL,
    0x000FFF0100100804ULL, 0x0007FF0100080402ULL, 0x0003FFE0C0060003ULL, 0x0001FFD53000D300ULL,
    0x00FFFD3000600061ULL, 0x007FFF7F95900040ULL, 0x003FFF8C00600060ULL, 0x001FFE2587A01860ULL,
    0x000FFF3FBF40180CULL, 0x0007FFC73F400C06ULL, 0x0003FF86D2C01405ULL, 0x0001FFFEAA700100ULL,
    0x00FFFDFDD8005000ULL, 0x007FFF80EBFFB000ULL, 0x003FFFDF603F6000ULL, 0x001FFFE050405000ULL,
    0x000FFF400700C00CULL, 0x0007FF6007BF600AULL, 0x0003FFEEBFFEC005ULL, 0x0001FFFDF3FEB001ULL,
    0x00FFFF39FF484A00ULL, 0x007FFF3FFF486300ULL, 0x003FFF99FFAC2E00ULL, 0x001FFF31FF2A6A00ULL,
    0x000FFF19FF15B600ULL, 0x0007FFF5FFF28600ULL, 0x0003FFFDDFFBFEE0ULL, 0x0001FFF5F63C96A0ULL,
    0x00FFFF5DFF65CFB6ULL, 0x007FFFBAFFD1C5AEULL, 0x003FFF71FF6CBCEAULL, 0x001FFFD9FFD4756EULL,
    0x000FFFF5FFF338E6ULL, 0x0007FFFDFFFE24F6ULL, 0x0003FFEF27EEBE74ULL, 0x0001FFFF23FF605EULL};

constexpr std::array<U64, 64> bishopMagics102 = {
    0x0006EFF5367FF600ULL, 0x00345835BA77FF2BULL, 0x00145F68A3F5DAB6ULL, 0x003A1863FB56F21DULL,
    0x0012EB6BFE9D93CDULL, 0x000D82827F3420D6ULL, 0x00074BCD9C7FEC97ULL, 0x000034FE99F9FFFFULL,
    0x0000746F8D6717F6ULL, 0x00003ACB32E1A3F7ULL, 0x0000185DAF1FFB8AULL, 0x00003A1867F17067ULL,
    0x0000038EE0CCF92EULL, 0x000002A2B7FF926EULL, 0x000006C9AA93FF14ULL, 0x00000399B5E5BF87ULL,
    0x00400F342C951FFCULL, 0x0020230579ED8FF0ULL, 0x007B008A0077DBFDULL, 0x001D00010C13FD46ULL,
    0x00040022031C1FFBULL, 0x000FA00FD1CBFF79ULL, 0x000400A4BC9AFFDFULL, 0x000200085E9CFFDAULL,
    0x002A14560A3DBFBDULL, 0x000A0A157B9EAFD1ULL, 0x00060600FD002FFAULL, 0x004006000C009010ULL,
    0x001A002042008040ULL, 0x001A00600FD1FFC0ULL, 0x000D0ACE50BF3F8DULL, 0x000183A48434EFD1ULL,
    0x001FBD7670982A0DULL, 0x000FE24301D81A0FULL, 0x0007FBF82F040041ULL, 0x000040C800008200ULL,
    0x007FE17018086006ULL, 0x003B7DDF0FFE1EFFULL, 0x001F92F861DF4A0AULL, 0x000FD713AD98A289ULL,
    0x000FD6AA751E400CULL, 0x0007F2A63AE9600CULL, 0x0003FF7DFE0E3F00ULL, 0x000003FD2704CE04ULL,
    0x00007FC421601D40ULL, 0x007FFF5F70900120ULL, 0x003FA66283556403ULL, 0x001FE31969AEC201ULL,
    0x0007FDFC18AC14BBULL, 0x0003FB96FB568A47ULL, 0x000003F72EA4954DULL, 0x00000003F8DC0383ULL,
    0x0000007F3A814490ULL, 0x00007DC5C9CF62A6ULL, 0x007F23D3342897ACULL, 0x003FEE36EEE1565CULL,
    0x0003FF3E99FCCCC7ULL, 0x000003ECFCFAC5FEULL, 0x00000003F97F7453ULL, 0x0000000003F8DC03ULL,
    0x000000007EFA8146ULL, 0x0000007ED3E2EF60ULL, 0x00007F47243ADCD6ULL, 0x007FB65AFABFB3B5ULL};

// The older release's multipliers, from tools/findMagics.cpp (a seeded search);
// squares with fewer index bits than mask squares keep the multipliers above.
constexpr std::array<U64, 64> rookMagics101 = {
    0x408000601281C000ULL, 0x0040004010002001ULL, 0x0100104100082000ULL, 0x0480048048001000ULL,
    0x0280080004008002ULL, 0x0300040008022100ULL, 0x0080008001000200ULL, 0xA4800D0000224080ULL,
    0x0000802040008002ULL, 0x3040808040002000ULL, 0x0001002000401108ULL, 0x0001000820100500ULL,
    0x2401000410080100ULL, 0x0042001002000408ULL, 0x5204000401081002ULL, 0x1010800041000080ULL,
    0x000E288000400080ULL, 0x0040028040200081ULL, 0x5000808010002000ULL, 0x0009010010000820ULL,
    0x86C0110008010004ULL, 0x1812010100080400ULL, 0x8112808001000200ULL, 0x0004020004448431ULL,
    0x0040400080002082ULL, 0x4000500040002000ULL, 0x0220204200120080ULL, 0xA001002100100008ULL,
    0x0022004A00102024ULL, 0x0006008081000400ULL, 0x220B008100020004ULL, 0x4084209200004104ULL,
    0x0016204000800A80ULL, 0x0040004115002080ULL, 0x1046200188801000ULL, 0x0040210009001002ULL,
    0x0002002152000804ULL, 0x0000040080800200ULL, 0x2008C81004000221ULL, 0x0200808042002104ULL,
    0x640900408A020022ULL, 0x10401000A8006000ULL, 0x0090100020008080ULL, 0x1010040008004040ULL,
    0x1405008040100220ULL, 0x4444000201004040ULL, 0x0001020001008080ULL, 0x08B4010040820004ULL,
    0x00FFFF39FF484A00ULL, 0x007FFF3FFF486300ULL, 0x003FFF99FFAC2E00ULL, 0x001FFF31FF2A6A00ULL,
    0x000FFF19FF15B600ULL, 0x0007FFF5FFF28600ULL, 0x280200012408C200ULL, 0x0001FFF5F63C96A0ULL,
    0x00FFFF5DFF65CFB6ULL, 0x007FFFBAFFD1C5AEULL, 0x003FFF71FF6CBCEAULL, 0x001FFFD9FFD4756EULL,
    0x000FFFF5FFF338E6ULL, 0x0023000218040005ULL, 0x0042000400884102ULL, 0x0001FFFF23FF605EULL};
// Both bishop sets are used with the single bishopIndexBits array, unlike the rook sets, so a
// count changed there has to suit the multipliers of both.
constexpr std::array<U64, 64> bishopMagics101 = {
    0x0006EFF5367FF600ULL, 0x00345835BA77FF2BULL, 0x0021020400408040ULL, 0x40880A0822000181ULL,
    0x4002021140440000ULL, 0x0019010842080000ULL, 0x00074BCD9C7FEC97ULL, 0x000034FE99F9FFFFULL,
    0x0000746F8D6717F6ULL, 0x00003ACB32E1A3F7ULL, 0x2410908400802808ULL, 0x0000082040500504ULL,
    0xC120040420001000ULL, 0x9010820804848000ULL, 0x000006C9AA93FF14ULL, 0x00000399B5E5BF87ULL,
    0x00400F342C951FFCULL, 0x0020230579ED8FF0ULL, 0x006480180204008AULL, 0x0022021040104040ULL,
    0x4226000422010000ULL, 0x0001000610060120ULL, 0x000400A4BC9AFFDFULL, 0x000200085E9CFFDAULL,
    0x041004400A201408ULL, 0x0001040011040828ULL, 0x2004020010008410ULL, 0x0402080082081100ULL,
    0x2082040002008200ULL, 0x0C08008100406020ULL, 0x0130840840940400ULL, 0x010A122000410840ULL,
    0x0064024040204400ULL, 0x040808820024C400ULL, 0x0520148802100040ULL, 0x000D100820040400ULL,
    0x0040004011010100ULL, 0x0003100100358150ULL, 0x4021014100220805ULL, 0x000600A920020203ULL,
    0x000FD6AA751E400CULL, 0x0007F2A63AE9600CULL, 0x10B022D050040800ULL, 0x000000C010410A00ULL,
    0x00186000A4810400ULL, 0x0012A00043000880ULL, 0x003FA66283556403ULL, 0x001FE31969AEC201ULL,
    0x0007FDFC18AC14BBULL, 0x0003FB96FB568A47ULL, 0x0004020239040100ULL, 0x0880008084040480ULL,
    0x8400081032021020ULL, 0x2000240488061000ULL, 0x007F23D3342897ACULL, 0x003FEE36EEE1565CULL,
    0x0003FF3E99FCCCC7ULL, 0x000003ECFCFAC5FEULL, 0x0404400900611000ULL, 0x0400000081040908ULL,
    0x8012800221020481ULL, 0x2000029042900104ULL, 0x00007F47243ADCD6ULL, 0x007FB65AFABFB3B5ULL};

// The older release keeps one table per square instead of the shared storage.
std::vector<U64> ownRookTables[64];
std::vector<U64> ownBishopTables[64];

// Usable as the empty-slot marker because a slider's attack set does not contain its own square,
// so no real entry can have all 64 bits set.
constexpr U64 unfilled = ~0ULL;

// The full rays of a slider on an empty board, split by whether they run
// toward higher or lower square numbers: on a ray toward higher squares the
// nearest blocker is its lowest occupied square, on the others its highest.
struct SliderRays {
    U64 up[2];
    U64 down[2];
};

// With an empty occupancy and inner off, each walk runs to the board edge. The start square itself
// is in none of the rays.
SliderRays fullRays(int sq, bool rook) {
    const int x = sq & 7;
    const int y = sq >> 3;
    SliderRays r;
    if (rook) {
        r.up[0] = BitBoard::addRay(0, x, y, 1, 0, 0, false);
        r.up[1] = BitBoard::addRay(0, x, y, 0, 1, 0, false);
        r.down[0] = BitBoard::addRay(0, x, y, -1, 0, 0, false);
        r.down[1] = BitBoard::addRay(0, x, y, 0, -1, 0, false);
    } else {
        r.up[0] = BitBoard::addRay(0, x, y, 1, 1, 0, false);
        // This ray goes toward the a-file but still climbs, 7 squares per step, so it belongs with
        // the upward rays.
        r.up[1] = BitBoard::addRay(0, x, y, -1, 1, 0, false);
        r.down[0] = BitBoard::addRay(0, x, y, -1, -1, 0, false);
        r.down[1] = BitBoard::addRay(0, x, y, 1, -1, 0, false);
    }
    return r;
}

// The same attack set as the ray walk with inner clear: each ray up to and
// including its nearest blocker.
U64 raysThrough(const SliderRays& r, U64 occupied) {
    U64 atks = 0;
    for (int d = 0; d < 2; d++) {
        const U64 upBlockers = r.up[d] & occupied;
        // Subtracting from zero negates modulo 2^64, and the AND then keeps just the lowest set
        // bit, or zero when there is no blocker.
        const U64 nearest = upBlockers & (0 - upBlockers);
        // The subtraction gives every bit up to and including the blocker. For a rook on a1 with a
        // blocker on a3 (bit 16) it covers bits 0 to 16, which cuts the file ray to a2 and a3. A
        // blocker on h8 shifts out to zero, and the result is again the whole ray.
        atks |= r.up[d] & ((nearest << 1) - 1); // all of the ray when nothing blocks
        const U64 downBlockers = r.down[d] & occupied;
        // 63 minus the leading zeros is the highest blocker's square. For a rook on a8 with pieces
        // on a3 and a5 that is 32, so a5, a6 and a7 remain. The empty case needs its own branch
        // because 64 leading zeros would make the shift count negative.
        atks |= downBlockers ? r.down[d] & (~0ULL << (63 - std::countl_zero(downBlockers)))
                             : r.down[d];
    }
    return atks;
}

// The fill proper, on a table that already holds the marker everywhere.
// Occupancies run in the order of the counter i whose bit k stands for the
// k-th lowest mask square (the carry-rippler step gives the next one), so the
// same occupancy as ever is the first to reach a slot. The product with the
// multiplier is kept up to date by one addition per step instead of a full
// 64-bit multiplication: going from i to i + 1 adds mask square k (the lowest
// clear bit of i) and removes the squares below it, and the product of a sum
// of disjoint squares is the sum of their products.
bool fillUnfilledSlots(U64* table, int sq, bool rook, U64 mask, U64 magic, int bits) {
    const SliderRays rays = fullRays(sq, rook);
    // Twelve is the largest relevant mask, that of a rook in a corner. The mask passed in must not
    // have more squares than this.
    U64 step[12];
    int n = 0;
    U64 below = 0; // sum of the products of the mask squares below square k
    for (U64 m = mask; m != 0; m &= m - 1) {
        const U64 product = magic << BitBoard::lowestSquare(m);
        // Suppose the mask is b1 and c1 and the multiplier is M: the steps are 2M and 4M - 2M =
        // 2M. Counting then gives 2M for b1, 4M for c1 and 6M for both, as full multiplication
        // would. Wraparound is harmless because the lookup's multiplication wraps in the same way.
        step[n++] = product - below;
        below += product;
    }

    bool consistent = true;
    const int shift = 64 - bits;
    const std::uint32_t count = std::uint32_t{1} << n;
    U64 occupied = 0;
    U64 product = 0;
    for (std::uint32_t i = 0;;) {
        const U64 atks = raysThrough(rays, occupied);
        // The shift leaves the top bits of the product, an index below 2 to the power of bits, so
        // the table needs that many slots and bits must be at least 1.
        U64& slot = table[product >> shift];
        // Sharing a slot is fine while the attack sets agree. On a clash the first set stays in
        // place and the fill carries on, so false comes back only after every subset has been
        // tried.
        if (slot == unfilled)
            slot = atks;
        else if (slot != atks)
            consistent = false;
        // The exit has to come before the step is looked up: at i == count the trailing-zero count
        // is n, one past the last step stored.
        if (++i == count)
            break;
        // The borrow ripples through the gaps between mask bits. With mask 1010 in binary the
        // occupancy goes 0000, 0010, 1000, 1010. This line and the next must advance together, or
        // attack sets would land in slots of other occupancies.
        occupied = (occupied - mask) & mask;
        product += step[std::countr_zero(i)];
    }
    return consistent;
}

} // namespace

// The initialiser is a constant expression, so this table and the distance table are ready before
// any run-time initialisation starts.
const std::array<std::int8_t, 239> BitBoard::directionTable = makeDirectionTable();
const std::array<std::uint8_t, 239> BitBoard::kingDistanceTable = makeKingDistanceTable();
const std::array<int, 64> BitBoard::rookIndexBits = release101 ? rookBits101 : rookBits102;
// A corner has 6 mask squares but 5 index bits, so its slots are shared, while d4 has 9 of each.
const std::array<int, 64> BitBoard::bishopIndexBits = {
    5, 4, 5, 5, 5, 5, 4, 5,
    4, 4, 5, 5, 5, 5, 4, 4,
    4, 4, 7, 7, 7, 7, 4, 4,
    5, 5, 7, 9, 9, 7, 5, 5,
    5, 5, 7, 9, 9, 7, 5, 5,
    4, 4, 7, 7, 7, 7, 4, 4,
    4, 4, 5, 5, 5, 5, 4, 4,
    5, 4, 5, 5, 5, 5, 4, 5};
const std::array<U64, 64> BitBoard::rookMagics = release101 ? rookMagics101 : rookMagics102;
const std::array<U64, 64> BitBoard::bishopMagics = release101 ? bishopMagics101 : bishopMagics102;

// At least one of dx and dy must be nonzero, since otherwise the walk would stay on one square and
// need not end. Squares are added to bits, which lets callers chain several rays.
U64 BitBoard::addRay(U64 bits, int x, int y, int dx, int dy, U64 occupied, bool inner) {
    const int lo = inner ? 1 : 0;
    const int hi = inner ? 6 : 7;
    x += dx;
    y += dy;
    // Only a coordinate that changes is checked against the limits. That way a rook on a1 with
    // inner set still collects b1 to g1, although its rank lies outside 1 to 6.
    while ((dx == 0 || (x >= lo && x <= hi)) && (dy == 0 || (y >= lo && y <= hi))) {
        U64 sq = 1ULL << (y * 8 + x);
        // The square is added before the blocker test, so the first occupied square counts as
        // attacked whatever stands there.
        bits |= sq;
        if (occupied & sq)
            break;
        x += dx;
        y += dy;
    }
    return bits;
}

U64 BitBoard::rookRays(int x, int y, U64 occupied, bool inner) {
    U64 bits = 0;
    bits = addRay(bits, x, y, 1, 0, occupied, inner);
    bits = addRay(bits, x, y, -1, 0, occupied, inner);
    bits = addRay(bits, x, y, 0, 1, occupied, inner);
    bits = addRay(bits, x, y, 0, -1, occupied, inner);
    return bits;
}

U64 BitBoard::bishopRays(int x, int y, U64 occupied, bool inner) {
    U64 bits = 0;
    bits = addRay(bits, x, y, 1, 1, occupied, inner);
    bits = addRay(bits, x, y, -1, -1, occupied, inner);
    bits = addRay(bits, x, y, 1, -1, occupied, inner);
    bits = addRay(bits, x, y, -1, 1, occupied, inner);
    return bits;
}

// The caller provides room for 2 to the power of bits entries, and whatever they held is
// overwritten. staticInitialize skips this wrapper because its tables already start out marked.
bool BitBoard::fillSliderTable(U64* table, int sq, bool rook, U64 mask, U64 magic, int bits) {
    std::fill_n(table, std::size_t{1} << bits, unfilled);
    return fillUnfilledSlots(table, sq, rook, mask, magic, bits);
}

void BitBoard::staticInitialize() {
    const U64 notFileA = 0xFEFEFEFEFEFEFEFEULL;
    const U64 notFileH = 0x7F7F7F7F7F7F7F7FULL;
    for (int sq = 0; sq < 64; sq++) {
        U64 a = 1ULL << sq;
        // Shifts off the top or bottom vanish by themselves, but sideways ones wrap to the other
        // edge. From a4 (24) a step of -1 lands on h3 (23), which notFileH removes.
        kingAttacks[sq] = (a >> 8) | (a << 8) | (((a << 7) | (a >> 1) | (a >> 9)) & notFileH) |
                          (((a << 9) | (a << 1) | (a >> 7)) & notFileA);
    }
    for (int sq = 0; sq < 64; sq++) {
        U64 a = 1ULL << sq;
        // Jumps of two files can wrap onto either of two files, hence the wider masks. From g1 (6)
        // the shift by 10 gives a3 (16), which the last mask drops, while 15, 17 and 6 give f3, h3
        // and e2.
        knightAttacks[sq] = (((a >> 17) | (a << 15)) & notFileH) |
                            (((a >> 10) | (a << 6)) & 0x3F3F3F3F3F3F3F3FULL) |
                            (((a >> 15) | (a << 17)) & notFileA) |
                            (((a >> 6) | (a << 10)) & 0xFCFCFCFCFCFCFCFCULL);
    }
    for (int sq = 0; sq < 64; sq++) {
        U64 a = 1ULL << sq;
        // Filled for every square, even those where no such pawn can stand, because attackedBy
        // looks up attackers in reverse: black pawns attacking e1 are found through
        // whitePawnAttacks[e1], which is d2 and f2.
        whitePawnAttacks[sq] = ((a << 7) & notFileH) | ((a << 9) & notFileA);
        blackPawnAttacks[sq] = ((a >> 9) & notFileH) | ((a >> 7) & notFileA);
        const int x = sq & 7;
        const int y = sq >> 3;
        U64 files = fileMasks[x];
        if (x > 0)
            files |= fileMasks[x - 1];
        if (x < 7)
            files |= fileMasks[x + 1];
        // On e4 (y = 3) this keeps ranks 5 to 8, and the next line shifts by 40 to keep ranks 1 to
        // 3. The edge ranks are handled apart because shifting a 64-bit value by 64 is undefined.
        U64 above = y < 7 ? ~0ULL << (8 * (y + 1)) : 0;
        U64 below = y > 0 ? ~0ULL >> (8 * (8 - y)) : 0;
        whitePawnBlockerMasks[sq] = files & above;
        blackPawnBlockerMasks[sq] = files & below;
    }

    // Size the shared storage before any table pointer is taken into it.
    std::size_t total = 0;
    for (int sq = 0; sq < 64; sq++)
        total += (std::size_t{1} << rookIndexBits[sq]) + (std::size_t{1} << bishopIndexBits[sq]);
    if constexpr (!release101)
        fillNewTable(sliderAttackStorage, total, unfilled);

    std::size_t offset = 0;
    // Rooks go first and bishops second, with offset running on between the passes, which gives
    // the shared storage the order promised in the header.
    for (int pass = 0; pass < 2; pass++) {
        const bool rook = pass == 0;
        for (int sq = 0; sq < 64; sq++) {
            const int x = sq & 7;
            const int y = sq >> 3;
            // Edge squares are left out because a ray ends there whether or not they are occupied.
            // For a rook on a1 this leaves 12 squares instead of 14, so 4096 occupancies instead
            // of 16384.
            U64 mask = rook ? rookRays(x, y, 0, true) : bishopRays(x, y, 0, true);
            (rook ? rookMasks : bishopMasks)[sq] = mask;
            const int bits = rook ? rookIndexBits[sq] : bishopIndexBits[sq];
            // Mask, bit count and multiplier come from the same arrays the lookups read, which is
            // what makes both sides agree on the slot.
            const U64 magic = rook ? rookMagics[sq] : bishopMagics[sq];
            U64* table;
            if constexpr (release101) {
                std::vector<U64>& own = (rook ? ownRookTables : ownBishopTables)[sq];
                fillNewTable(own, std::size_t{1} << bits, unfilled);
                table = own.data();
            } else {
                table = sliderAttackStorage.data() + offset;
                // Advances by exactly the share this square had in total, so the last bishop table
                // ends where the storage ends.
                offset += std::size_t{1} << bits;
            }
            // The table was created holding the marker in every slot.
            bool consistent = fillUnfilledSlots(table, sq, rook, mask, magic, bits);
            // The older release checks every fill and refuses to start on a clash.
            if constexpr (release101) {
                if (!consistent) {
                    std::cerr << "table[entry] == atks" << std::endl;
                    std::abort();
                }
            }
            (rook ? rookAttackTables : bishopAttackTables)[sq] = table;
        }
    }

    // Pairs that are equal, adjacent or not on a common line keep an empty set. The evasion
    // generator relies on this: for a checking knight nothing is added to the capture square.
    for (int a = 0; a < 64; a++) {
        for (int b = 0; b < 64; b++)
            squaresBetween[a][b] = 0;
        for (int dy = -1; dy <= 1; dy++) {
            for (int dx = -1; dx <= 1; dx++) {
                if (dx == 0 && dy == 0)
                    continue;
                U64 passed = 0;
                int x = (a & 7) + dx;
                int y = (a >> 3) + dy;
                while (x >= 0 && x < 8 && y >= 0 && y < 8) {
                    int b = y * 8 + x;
                    // Stored before b joins passed, so neither end is included. From a1 going up,
                    // a2 gets nothing, a3 gets a2, and a4 gets a2 and a3.
                    squaresBetween[a][b] = passed;
                    passed |= 1ULL << b;
                    x += dx;
                    y += dy;
                }
            }
        }
    }
}
