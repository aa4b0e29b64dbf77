// The title, the four introduction pages and the ten input help screens.
// Each screen is a fixed list of lines, at most 80 columns, kept here as data;
// PrintScreen is the only code that shows them.
#include "texts/screens.h"

#include <array>
#include <cstddef>

#ifndef NBL_VERSION
#error "NBL_VERSION must name the program version"
#endif

namespace nbl::texts {

using namespace nbl::console;

namespace {

// The array takes its length from its initialisers, so a line can be added or dropped without
// touching a count. NBL_VERSION has to be a string literal, because adjacent literals are joined
// by the compiler, and its length counts towards the 80 columns: the text around it takes 71
// characters, so a version of 9 characters still fits and one of 10 stops the build at the
// static_assert below.
constexpr std::string_view kTitle[] = {
    " NAVY BALLISTIC LIMIT, ENERGY, EXIT ANGLE, & REMAINING VELOCITY FOR PROJECTILES",
    "SIMILAR TO THE WWII U.S. ARMY 15-LB 76mm (3-INCH) M79 AP SHOT WITH A TANGENT",
    "OGIVE NOSE OF 1.667-CALIBER ARC RADIUS ('CRH'; 5 INCHES FOR THE M79; A DESIGN IN",
    "BETWEEN WWI AND WWII), WITH THE OPTION OF ADDING AN ARMOR-PIERCING CAP OR A HOOD",
    "AND/OR A WINDSCREEN.  TARGET IS WWII U.S. NAVY CLASS 'B' ARMOR OR S.T.S. OF",
    "115,000 P.S.I. TENSILE STRENGTH: ABOUT 225 BRINELL (A SOFT FORM OF ROLLED",
    "HOMOGENEOUS TANK ARMOR), PLATE QUALITY FACTOR 1.00 & 25% ELONGATION (THE BEST).",
    // The version is spliced into the line: no comma is missing.
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
    "        nbl VERSION " NBL_VERSION " -- REVISED: WEIGHTS UNDER 1 LB TO 5 DECIMAL PLACES",
};

// Each literal is one console line, so the comma after it matters: without it two neighbours join
// into one line, and the width check notices that just when the sum passes 80. The two plug
// formulas meet at X = 0.5, where (1.5*0.5)-0.5 and 0.5/2 both give 0.25 caliber; a change to one
// must keep them equal there. They are background for the user, as the closing line says that the
// program forms no plugs.
constexpr std::string_view kIntro1[] = {
    "",
    "The current program assumes no projectile damage occurs.  The baseline M79 AP",
    "shot has no AP cap, hood or windscreen and no explosive filler cavity; its nose",
    "is a simple single-circular-arc nose with a blunt point.",
    "Pointed projectiles punch out little armor from high-quality plate, but flat,",
    "tapered-flat or shallow-dome noses can form a solid circular or oval plug,",
    "depending on nose shape.  A flat nose always punches a plug of the whole nose",
    "width.  As the flat (or nearly flat) end of a tapering nose narrows, the plug",
    "width (measured parallel to the plate face) narrows too.  If the flat portion",
    "has a sharp edge, that edge is the edge of the plug; if not, the plug widens",
    "with striking velocity above the NBL until the steepness of the tapered nose",
    "edge makes wedging the armor sideways easier.  The least plug width is roughly",
    "where the edge of the blunt portion tilts 15 degrees from flat.",
    "Plug thickness: for a full flat nose it is the whole plate thickness if the",
    "nose stays intact.  For a tapered-flat nose whose flat end is X calibers wide:",
    "   X of 0.5 caliber or more: T(plug) = [(1.5*X)-0.5] caliber, which drops",
    "                             twice as fast as the plug width does;",
    "   X under 0.5 caliber:      T(plug) = X/2.",
    "If the plate is thinner than T(plug), T(plug) is the plate thickness.  The rest",
    "of the material pushed out of the hole is wedged sideways and/or stretched into",
    "'petals' at the back of the plate.",
    "The (U.S.) Navy Ballistic Limit (NBL), the value this program computes, is the",
    "least striking velocity at which the projectile tears entirely through the",
    "plate, so that its base is on the far side at all higher striking velocities",
    "(projectile damage can change this); the hole is at least one projectile",
    "diameter (caliber) wide: 'Base Through'.  If the shell breaks up, use 80% of",
    "the shell body weight and ignore nose coverings.",
    "At the NBL the hole in the back of the plate is always circular if the",
    "obliquity (the angle between the projectile path and the normal to the plate",
    "face; 0 = right angles to the plate face) is up to 45 degrees; above 45 degrees",
    "the hole is elongated in the forward direction.",
    "*For this program, no plugs form, which sometimes makes Exit Velocity wrong.*",
};

// Defines cap, windscreen and hood, the words that the help screens then use without explaining
// them, so a renamed term has to be renamed there too. The percentages are shares of the weight of
// the projectile: for the 105 lb example, 5.2% is a hood of 5.46 lb and 5.1% a windscreen of about
// 5.36 lb.
constexpr std::string_view kIntro2[] = {
    "**>>AP Cap is a solid steel crash helmet which covers at least the upper part",
    "of the nose to prevent shock-induced shatter of the nose on impact.  The first",
    "caps were soft and deformable; later caps worked better when they were hardened",
    "(sometimes considerably), so that they punched a pit in the plate before the",
    "nose hit.  Though meant for face-hardened armor, caps also helped when",
    "high-velocity, short-range impacts in land battles shattered projectiles",
    "against the softer homogeneous tank armor.  Against the later sloped tank armor",
    "caps became less useful and even reduced penetration: they soaked up energy as",
    "they were destroyed on impact or, when they stayed intact against thinner",
    "plate, they were too blunt for the least velocity needed to hole the armor.",
    "The cap is thus a trade-off between protecting the nose and keeping the",
    "penetration ability of the projectile.",
    "",
    "**>>Windscreen is a thin steel 'dunce cap' on projectile nose to streamline it",
    "to increase range, screwed or crimped to the lower nose, the hood or the AP cap;",
    "widely used, especially after WWI, in several variations (usually for dye bags).",
    "",
    "**>>Hood is a thin AP-Cap-like mild steel nose covering soldered to the nose",
    "like an AP cap, but only to give a thick threaded ring at the lower nose where",
    "the windscreen screws on, without cutting weakening threads into the nose of",
    "uncapped base-fuzed Common or Semi-Armor-Piercing (thin armor) HE shells.",
    "",
    "The hood and windscreen logic uses the US Navy 6-inch Mark 27 MOD 7 Special",
    "Common projectile (105 lb; 5.2% hood and 5.1% (very long) windscreen weights).",
    "",
    "***FIRST UPDATE***: If projectile weighs under 1 lb, 5-decimal places allowed.",
};

// The figures for the two caps are repeated in the help screens and nothing ties the copies
// together: the decapping limits 0.0805 and 0.1605, the 50 and 65 degree ends of the shattered
// effect, the 40-75 degree range and 0.866 nose height of the intact one, and the multipliers 0.5,
// 0.6 and 0.75. Change them in all places at once. Cap weights are shares of the shell weight: 20%
// of 130 lb is 26 lb, and 13.9% of 15.44 lb is about 2.15 lb.
constexpr std::string_view kIntro3[] = {
    "AP Cap portion of program has two selectable caps (different at oblique hits):",
    "  (1) Thick (20% of shell weight) hard (515 Brinell) cap of the 6-in Mark 35",
    "      MOD 5 AP: a 'Type 1' cap, knocked off by plates of 0.0805 caliber and up;",
    "      130-lb projectile with a blunt oval nose and a 2.9% (medium) windscreen;",
    "      shattered cap effect below 50 degrees; intact cap effect at 40-75 degrees",
    "      from the dislodged, tilted cap (nose height at most 0.866 caliber); only",
    "      a small notch in the upper edge of the cap for the windscreen threads.",
    "  (2) Average (13.9% of shell weight) hard (494 Brinell) cap of the Army 76mm",
    "      M62 APC: a 'Type 2' cap, knocked off by plates of 0.1605 caliber and up;",
    "      15.44-lb projectile with a blunt point nose, 2.5% (short) windscreen;",
    "      shattered cap effect below 65 degrees; no intact cap effect (nose height",
    "      above 0.866 caliber); deep notch cut into the cap for windscreen threads.",
    "",
    ">NOTE: NOSE HEIGHT VALUE FOR INTACT CAP EFFECT IGNORED -- USER SELECTS THIS<",
    "",
    "'Hard' Cap has a Brinell Hardness >350 on face.  Hard Caps break, do not bend.",
    "",
    "A 'Tough' cap is up to 350 Brinell hard and acts like a ductile 'Soft' cap in",
    "most ways, though it keeps working out to at least 30 degrees obliquity.  The",
    "group Tough also takes in the thin-faced hard caps of some SAPC, tough",
    "nickel-alloy caps, and German WWI caps held on by extra-strong high-temperature",
    "solder.  A soft cap is of mild steel; a tough cap is of alloy steel with up to",
    "25% nickel.  Identifiable tough caps were used only on shells introduced by",
    "Russia and Austria-Hungary through the end of WWI (later only where a gun still",
    "used them).  French SAPC introduced from about 1909 to 1930 (there was no",
    "French APC until WWII) had the first hard cap, with only its upper cone-shaped",
    "face hardened: a thin hard face, unlike later caps with a thick hard layer that",
    "sometimes touched or surrounded the nose.  Some post-WWI German large-caliber",
    "SAPC had a thin cap meant for face-hardened cruiser armor (6 inches at most),",
    "with a proportionately thinner hard face layer.  The program treats soft and",
    "tough caps alike: CAPMULT = 0.5 and no cap edge effect.",
    "",
    "Weight sensitivity of the shattered cap effect (CAPMULT): a soft/tough cap",
    "changes the effect by 0.5% per 1% change of cap weight, a standard hard cap by",
    "0.6%, and a hard cap that is extra hard (600 Brinell and up) or has a deeply",
    "notched upper edge for the windscreen threads by 0.75%.",
};

// Explains the output terms OB, EX, VS and VR. The deflection is a difference, not a measurement
// of its own: with OB 60 and EX 50 degrees it is 10, and it shrinks as EX nears OB. The base-first
// limits are in T/D with the actual plate thickness, without the quality factor, so a 0.75-inch
// plate against a 3-inch projectile is exactly the 0.25 limit and still counts, while an obliquity
// of exactly 65 degrees does not.
constexpr std::string_view kIntro4[] = {
    "The 'True' NBL is the Striking Velocity that barely will allow complete shell",
    "penetration, as defined on page 1, whatever the condition of the shell",
    "afterwards and whether or not it can still explode properly.  Below 45 degrees",
    "obliquity (0 = right angles, 'Normal') a barely penetrating projectile usually",
    "slows to a stop.  At higher obliquity it is partly deflected and partly slowed",
    "and never stops in the plate, even at the NBL: it goes straight from a",
    "ricochet to punching through the plate at a possibly low, but never zero,",
    "velocity.",
    "",
    "A Base-First penetration: on a very high velocity impact against thin armor",
    "the nose rises as the projectile tries to ricochet, the base slams down into",
    "the long slot that the nose made, and the projectile 'surfs' through the armor",
    "sideways or backwards, slowing fast, until it glances off or flips through the",
    "long narrow hole.  Base-first penetrations end when the striking velocity is",
    "high enough for the nose to dig in and penetrate at an elevated nose-first NBL",
    "('NBL(N.F.)').",
    "M79 AP Shot Base-First penetrations occur between the True NBL & NBL(N.F.) if:",
    "  T/D <= 0.25 CALIBER & OB > 65 DEG",
    "  T/D <= 0.1  CALIBER & OB > 67.5 DEG (Nose-First easier, so angle greater)",
    "where 'T' = plate thickness, 'D' = projectile diameter, & 'OB' = Obliquity.",
    "This being a geometric effect, the actual plate thickness is used here, with",
    "no quality factor applied.  There are no data on base-first penetration for",
    "most other nose shapes.",
    "",
    "Exit: at most 45 degrees obliquity the projectile leaves the back of the plate",
    "at the NBL at an Exit Angle (EX) of roughly right angles to the plate face and",
    "with a near-zero Remaining Velocity (VR).  Above 45 degrees VR is never zero;",
    "the higher OB, the closer VR comes to the striking velocity VS and EX to OB,",
    "so the deflection (OB - EX) falls as VR rises at any given OB.  This does not",
    "matter for a base-first penetration, where both values are random, but a",
    "nose-first penetration at a high VS barely 'inconveniences' the projectile if",
    "no major damage occurs, although a deflection can make the nose wobble",
    "(yaw/tilt) until it straightens out.  EX, the deflection and VR are reported",
    "only when the projectile goes completely through the plate.",
    "",
    "Linear interpolation is used here to be compatible with all other nose shape",
    "computation formulae.  Error is negligible.",
};

// The limit of 0.03 caliber scales with the projectile: for a diameter of 3 inches it is a plate
// of 0.09 inch. It is stated for a simple steel windscreen; the next screen narrows it for the
// other designs, so the two have to agree. The rounding to 3 decimals is announced here but not
// done here.
constexpr std::string_view kHelpActualPlateThickness[] = {
    ">>ACTUAL PLATE THICKNESS IN CALIBERS USED FOR NOSE-COVERING CALCULATIONS<<",
    "**ALL PLATE THICKNESSES IN ANY UNITS ROUNDED TO 3 DECIMAL PLACES AFTER ENTRY**",
    "",
    "SIMPLE, UNPIERCED, WELL-ANCHORED STEEL WINDSCREENS STAY UNDAMAGED ON IMPACT",
    "AGAINST ANY IRON OR STEEL PLATE UNDER 0.03 CALIBER.  IF THE WINDSCREEN STAYS",
    "INTACT, THERE ARE NO WS/HOOD/CAP EFFECTS, JUST A LONG, POINTED, UNDAMAGED NOSE.",
    "",
    "THE WINDSCREEN EFFECT IS ONLY PARTLY ENERGY LOST CRUSHING THE WINDSCREEN, SINCE",
    "THIN MILD STEEL COLLAPSES EASILY.  THE WINDSCREEN, OR PART OF IT, IS TRAPPED",
    "BETWEEN NOSE AND PLATE AND IS TWISTED AND TORN AS THE PROJECTILE PUSHES",
    "THROUGH; AND BY BLUNTING EDGES AND POINTS AND FLATTENING OUT TO WIDEN THE HOLE",
    "IN THE PLATE FACE SLIGHTLY, IT MAKES THE NOSE ACT MORE ROUNDED, SO THAT MORE",
    "ENERGY GOES INTO DEFORMING THE PLATE.",
};

constexpr std::string_view kHelpWindscreenVariants[] = {
    "THERE ARE SOME VARIATIONS TO SIMPLE WINDSCREEN DESIGN FOR SEVERAL PROJECTILES.",
    "THEY ALTER THE WINDSCREEN EFFECTS TABLE RESULTS, WHICH HOLD FOR ONE-PIECE STEEL.",
    "1) US POST-WWI AP: DYE BAG & MANY PLUGGED HOLES TO LET WATER THROUGH     (0.5-1)",
    "2) GERMAN WWII BREAK-AWAY ALUMINUM WINDSCREENS ON 'L/4.4' (LAST) APC      (0.33)",
    "3) JAPANESE TYPE 88/91/1 AP: WEAK THREADS, FOR UNDERWATER HITS    (0.1 IF OB>45)",
    "4) FRENCH WWII LONG BASE-REINFORCED ('K'), WITH DYE BAG, HE & TIP FUZE    (0.33)",
    "5) BRITISH WWII SLIGHTLY REINFORCED ('K'), WITH DYE BAG, HE & TIP FUZE    (0.05)",
    "***NUMBER IN PARENTHESIS IS THE WINDSCREEN EFFECTS MULTIPLIER (BEST GUESS)***",
    "  ***THIS IS SEPARATE FROM THE WINDSCREEN PERCENTAGE WEIGHT ADJUSTMENT***",
    "NOTE:  PLATES (<0.03 CALIBER + WSMULT>0.75) OR (<0.015 CALIBER + WSMULT>0.4) DO",
    "NOT DAMAGE WINDSCREEN, SO IT MERELY BECOMES NEW NOSE (NO WS/HOOD/CAP EFFECTS).",
};

// The formula scales a table value by the cap's weight relative to the baseline of the selected
// cap. For cap #1 and an unnotched hard cap of 25%, it gives (25/20)*0.6 = 0.75 times the table
// value; for a soft cap of the same weight, (25/20)*0.5 = 0.625 times. N goes with the cap number,
// CAPMULT with the cap's hardness and notching, so the two are chosen independently.
constexpr std::string_view kHelpCapMult[] = {
    "THE CHANGES IN THE SHATTERED CAP EFFECT WITH CHANGING CAP PERCENTAGE WEIGHT",
    "DIFFER FOR UNNOTCHED HARD CAPS, FOR NOTCHED HARD OR HIGH-HARDNESS CAPS AND FOR",
    "SOFT CAPS, BUT ALL OF THEM USE THE SAME BASIC FORMULA:",
    "        SHATTERED CAP EFFECT = (%CAP/N)*CAPMULT*(CAP # TABLE OB VALUE)",
    "WHERE N IS THE BASELINE PERCENTAGE WEIGHT OF THE SELECTED CAP (20 FOR CAP #1,",
    "THE 6-IN MK 35 MOD 5; 13.9 FOR CAP #2, THE 76mm M62) AND CAPMULT IS THE CHANGE",
    "IN THE EFFECT AS THE CAP PERCENTAGE WEIGHT DEPARTS FROM THAT BASELINE:",
    "    **UNNOTCHED** MODERATE HARDNESS CAPS (MOST HARD CAPS)   -- CAPMULT = 0.6",
    "    **NOTCHED** HARD CAPS & FACE HARDNESS>=600 BRINELL CAPS -- CAPMULT = 0.75",
    "    **SOFT**    CAPS (INCLUDES WWI-ERA 'TOUGH' CAPS)        -- CAPMULT = 0.5",
    "NOTCHED CAPS AND EXTRA-BRITTLE (HARDER) CAPS CHANGE THE MOST.  CAPMULT IS USED",
    "FOR NOTHING ELSE IN THE PROGRAM.",
};

constexpr std::string_view kHelpDecapping[] = {
    "THE PLATE THICKNESS TO DECAP A CAPPED AP/SAP PROJECTILE IN DR. VELKORN'S REPORTS",
    "SEEMS TO BE INDEPENDENT OF OBLIQUITY.  FOR MOST CAPS, AND ALSO FOR THE HOODS OF",
    "UNCAPPED SAP PROJECTILES, IT WAS 0.0805 CALIBER OF ANY HOMOGENEOUS, DUCTILE",
    "IRON OR STEEL, WHATEVER THE METHOD OF HOLDING THE CAP OR HOOD ON THE NOSE.",
    "THE EXCEPTION AMONG NAVAL APC WAS THE SUPER-HIGH-STRENGTH, HIGH-TEMPERATURE",
    "(HIGH MELTING POINT) SOLDER THAT ONE GERMAN MAKER USED ON ALL OF ITS",
    "SOLDERED-ON CAPPED AP/SAP PROJECTILES: THEY NEEDED A 0.23-CALIBER IRON OR STEEL",
    "PLATE TO DECAP THEM.  EXCEPTIONS WERE SOME 1944 COAST-DEFENSE 16-INCH",
    "APC SHELLS, WHOSE CAPS WERE HELD BY A STRONG RUBBER CEMENT, EQUAL TO U.S. NAVY",
    "SOLDER, BECAUSE OF SEVERE METAL SHORTAGES.",
    "IN WWII SEVERAL SMALL STEEL FIRMS MAKING U.S. ARMY APC PROJECTILES USED A",
    "SIMILAR BUT WEAKER HIGH-TEMPERATURE SOLDER, SO THE 76mm M62 APC (THE CAP #2",
    "PROJECTILE) AND SEVERAL SIMILAR APC PROJECTILES OF VARIOUS SIZES ALSO NEEDED A",
    "THICKER PLATE TO DECAP THEM: ABOUT TWICE THE U.S. NAVY VALUE, 0.1605 CALIBER.",
    "REGULAR CAPS ARE CALLED 'TYPE 1' AND THE EXTRA-STRONG-GRIP CAPS ARE CALLED",
    "'TYPE 2'.  THESE TYPES HAVE NOTHING TO DO WITH THE NUMBERS OF THE TWO EXAMPLE",
    "CAPS OF THE PROGRAM (CAP #1 AND CAP #2).",
    "THE DEFAULT ENTRY BELOW IS THE TYPE 1 VALUE, 0.0805; ENTER 0.1605 FOR TYPE 2.",
    "BRITTLE FACE-HARDENED ARMORS SEEM TO NEED A SOMEWHAT THICKER PLATE TO DECAP AN",
    "APC PROJECTILE: IN SOME TESTS REGULAR TYPE 1 CAPS STAYED INTACT AND ATTACHED",
    "AFTER PUNCHING THROUGH 0.25-CALIBER KC-TYPE ARMOR AT 30 DEGREES OBLIQUITY.  THE",
    "LEAST PLATE THICKNESS THAT SHATTERS THE CAP IS TAKEN TO BE THE THICKNESS THAT",
    "ALSO DECAPS IT AGAINST KC-TYPE ARMOR: BETWEEN 0.25 AND 0.33 CALIBER.",
    "",
    "NOTE: **ALWAYS USE ACTUAL IRON OR STEEL PLATE THICKNESS -- NEVER ADJUSTED**",
};

// Sets the intact effect, where the cap stands in for the nose, against the shattered one, where
// the nose itself changes. The multiplier it introduces is a plain factor: 1.4 stands for 40% more
// loss, so 1 leaves the effect as it is. "The following entry" ties the text to the question asked
// right after it.
constexpr std::string_view kHelpCapEffects[] = {
    "OTHER AP CAP EFFECTS REDUCE PENETRATION ABILITY OF PROJECTILE WHEN THEY OCCUR.",
    "INTACT EFFECT: THE CAP REPLACES THE NOSE SHAPE, SO THE FACE SHAPE CHANGES; THE",
    "CAP FACE IS USUALLY BLUNT, AND ANY SHARP CORNER ON IT HELPS AT OBLIQUE IMPACT.",
    "SHATTERED EFFECT: THE ACTUAL NOSE CHANGES, NOT THE CAP, WHICH IS CRUSHED.",
    "",
    "THE FOLLOWING ENTRY (SHATTERED CAP MULTIPLIER) IS USED ONLY IF THE SHATTERED CAP",
    "EFFECT OCCURS, WHICH DEPENDS ON PLATE THICKNESS.  CAP HARDNESS MATTERS: THE",
    "SUPER-HARD 6-IN MK 35 MOD 9 & 10 CAPS DEGRADED PENETRATION BY ABOUT 40% MORE",
    "(SHATTERED CAP MULTIPLIER = 1.4), BEING DESTROYED FASTER AND MORE THOROUGHLY ON",
    "THE PLATE FACE: BETTER RESULTS AGAINST KC ARMOR HAD A COST AGAINST HOMOGENEOUS",
    "ARMOR.  THE EFFECT OCCURS BELOW 50 DEG OB FOR THE 6-IN MK 35 AP AND BELOW 65 DEG",
    "FOR THE 76mm M62 APC, AND IS ALMOST CONSTANT UNTIL NEAR THAT GREATEST OBLIQUITY.",
};

constexpr std::string_view kHelpShatterThickness[] = {
    "DR. VELKORN USED A FIXED LINEAR DROP IN SHATTER PLATE THICKNESS WITH OBLIQUITY",
    "UP TO 55 DEGREES, THEN A SLOWER LINEAR DROP UP TO 65 DEGREES, AND A CONSTANT",
    "VALUE ABOVE 65 DEGREES.  FOR THE 6-IN MK 35 MOD 5 PROJECTILE (CAP #1) THE",
    "DEFAULT IMPACT SHATTER THICKNESS AGAINST STANDARD STS PLATE WAS 0.66 CALIBER AT",
    "NORMAL AND 0.44 CALIBER AT 55 DEGREES, SO THAT UP TO 55 DEGREES:",
    "           TMK35SHAT = 0.66 - (0.18)*(OB/45) CAL",
    "GIVING 0.44 AT 55 DEGREES, THEN THE SLOWER DROP TO 0.42 CALIBER AT 65 DEGREES,",
    "CONSTANT ABOVE THAT ANGLE:",
    "           TMK35SHAT = 0.44 - 0.002*(OB' - 55) CAL  (OB' = 65 MAXIMUM)",
    "FOR THE 76mm M62 (CAP #2), MULTIPLY THESE VALUES BY 0.8 (= 0.528 CAL @ NORMAL).",
    "OTHER U.S. NAVY HARD CAPS HAD NORMAL SHATTER THICKNESSES FROM 0.66 DOWN TO 0.38",
    "CALIBER, BY THE ROUGH RULE THAT HARDER CAPS AND CAPS WITH DEEP NOTCHES CUT INTO",
    "THEIR UPPER EDGES FOR THE WINDSCREEN THREADS (SOME 90mm OR SMALLER PROJECTILES)",
    "SHATTER ON THINNER PLATE, BEING EASIER TO BREAK WHEN SUDDENLY COMPRESSED.  A",
    "SOFT CAP (OF EQUAL OR LOWER HARDNESS THAN STS) FLATTENS ON THE PLATE FACE, WHICH",
    "ACTS LIKE SHATTER, AT AN ESTIMATED HALF THE MK 35 MOD 5 VALUE (0.33 AT NORMAL).",
    "",
    ">>>>NOTE: THE TEST DATA FOR A PROJECTILE THAT I HAVE GIVES SHATTER THICKNESS",
    "AGAINST OBLIQUITY AS A CURVE (SHALLOW NEAR NORMAL, STEEP AT HIGH OBLIQUITY), NOT",
    "A STRAIGHT LINE; BUT DR. VELKORN WAS MATCHING THE TYPICAL DROP OF CAP SHATTER",
    "THICKNESS WITH OBLIQUITY, SO ONE UNIVERSAL BEST-FIT STRAIGHT LINE WAS USED.",
};

constexpr std::string_view kHelpIntactCap[] = {
    "IF TYPE 1 CAP & PLATE 0.0805 CALIBER OR THICKER OR TYPE 2 CAP & PLATE 0.1605",
    "CALIBER OR THICKER, THE CAP COMES OFF THE NOSE.  IF THE CAP DOES NOT SHATTER",
    "AND THE NOSE IS ROUNDED AND VERY BLUNT, AT MEDIUM AND HIGH OBLIQUITY THE FREE",
    "CAP MAY SLIDE SIDEWAYS TO SOME TILT ANGLE AND ACT LIKE AN OFFSET (BENT) NOSE,",
    "REDUCING PENETRATION.  THE GREATEST NOSE HEIGHT OF AN OVAL OR VERY BLUNT",
    "POINTED NOSE THAT ALLOWS THE CAP TO TILT DURING PENETRATION IS ESTIMATED AT",
    "0.866 CALIBER (BELOW THE NOSE HEIGHT OF A 1-CRH TANGENT OGIVE).  THE DEFAULT",
    "IS YES FOR THE 6-INCH MK 35 MOD 5 AP NOSE AND SIMILAR NOSES, AND NO FOR THE",
    "LONGER 76mm M62 APC AND ALL FOREIGN CAPPED SHELLS.  IN THIS PROGRAM THE USER",
    "ALWAYS CHOOSES: ANSWER 'Y' TO SELECT THE INTACT CAP EFFECT; 'NO' RESETS THE",
    "MULTIPLIER TO ITS DEFAULT OF 1 (TABLE VALUES AS THEY ARE).",
};

// Belongs to the multiplier that is asked for after a Y to the intact cap question. The range of
// 40 to 75 degrees is the one on the third introduction page. Because the effect is zero at both
// ends of it, the multiplier changes nothing there, and most where the table value is largest.
constexpr std::string_view kHelpIntactMult[] = {
    "THE FOLLOWING IS ONLY USED IF THE INTACT CAP EFFECT (TILTED CAP) IS SELECTED.",
    "WHEN SELECTED, THE INTACT CAP EFFECT OCCURS ONLY BETWEEN 40 AND 75 DEGREES",
    "OBLIQUITY AND ONLY ABOVE THE MINIMUM DECAPPING PLATE THICKNESS OF THE CAP; IT",
    "RISES FROM ZERO AND FALLS BACK TO ZERO AS OBLIQUITY INCREASES.  CAP HARDNESS",
    "DOES NOT MATTER, SINCE THE CAP STANDS IN FOR THE INTACT NOSE AND IS MERELY",
    "DISLODGED BY DECAPPING; CAP WEIGHT CHANGES THE EFFECT, SINCE HEAVIER CAPS ARE",
    "THICKER AND MAKE A MORE OVAL HOLE WHEN TILTED.  THE EFFECT HAS ONE ADJUSTMENT",
    "TO MATCH TEST RESULTS (DEFAULT 1 = TABLE VALUES AS THEY ARE).  IF THE CAP",
    "SHATTERS, THE INTACT CAP EFFECT VANISHES AT ONCE.",
};

// The thickness table is read with linear interpolation: halfway between 50 and 55 degrees, at
// 52.5, the minimum is (0.5 + 0.35)/2 = 0.425 caliber. An elongation under 25% lowers it in
// proportion: 20% gives 20/25 = 0.8, so the 0.35 at 55 degrees becomes 0.28. The drop is a share
// of the NBL, so 12% turns 2000 into 1760. Rule 5 cuts the effect off below 50 degrees, which is
// why the table starts there.
constexpr std::string_view kHelpCapEdge[] = {
    "THE CAP EDGE EFFECT IS THE THIRD AP CAP EFFECT THAT CHANGES THE NBL IF IT IS",
    "ALLOWED AND OCCURS: A FIXED PERCENT DROP OF THE NBL CAUSED BY THE SHARP OUTER",
    "CORNER OF A HARD CAP FACE DIGGING INTO THE PLATE.  SEVEN RULES GOVERN IT:",
    "(1) ONLY HARD AP CAPS WITH THE RIGHT FACE SHAPE CAUSE IT.",
    "(2) THE EDGE CORNER OF THE CAP FACE MUST FORM A SHARP ANGLE, NOT BE ROUNDED AS",
    "    ON THE CONTOURED POST-WWI BRITISH AP CAPS.",
    "(3) NEITHER CAP SHATTER NOR CAP WEIGHT HAS ANY EFFECT ON THE RESULT.",
    "(4) FOR THE STANDARD US NAVY WWII AP CAP FACE WITH A 50-DEGREE FACE ANGLE (A",
    "    100-DEGREE CONICAL ARC SYMMETRICAL ABOUT THE CENTERLINE) THE INNER ANGLE OF",
    "    THE EDGE IS ABOUT 133-135 DEGREES, COUNTING THE CURVED, TAPERED CAP SIDE;",
    "    THIS GIVES A CONSTANT 12% DROP OF THE NBL AT ANY OBLIQUITY IF THE EFFECT",
    "    OCCURS.  CAPS WITH EDGE ANGLES NEARER 90 DEGREES (KNOB-AND-RING POST-WWI",
    "    BRITISH AND GERMAN AP CAPS, OR THE JAPANESE TYPE 88/91/1 AP PROJECTILE ONCE",
    "    ITS CAP HEAD IS LOST AT ABOVE 45 DEGREES OBLIQUITY) MAY BEHAVE DIFFERENTLY;",
    "    FOR WANT OF DATA THE USER MAY ENTER ANOTHER DROP OR TURN THE EFFECT OFF.",
    "(5) THE EFFECT OCCURS ONLY AT 50 DEGREES OBLIQUITY AND UP (NONE BELOW 50 DEG).",
    "(6) THE EFFECT NEEDS A MINIMUM PLATE THICKNESS THAT VARIES WITH OBLIQUITY; FOR",
    "    STANDARD STS ARMOR (25% ELONGATION) IT IS, IN CALIBERS:",
    "           50 DEG -- 0.5   55 DEG -- 0.35   60 DEG -- 0.25   65 DEG -- 0.185",
    "           70 DEG -- 0.15  75 DEG -- 0.125  80 DEG -- 0.106 (EXTRAPOLATED)",
    "    WITH LINEAR INTERPOLATION BETWEEN THE TABLED OBLIQUITIES.  ALL THESE VALUES",
    "    ARE ALSO SCALED BY THE THICKNESS MULTIPLIER ENTERED LATER (DEFAULT 1).",
    "(7) THE MINIMUMS COME FROM THE SPEED OF A TRANSVERSE RIPPLE THAT THE IMPACT",
    "    SENDS OUTWARDS OVER THE PLATE FACE.  THE SHARP EDGE OF THE CAP FACE PRESSES",
    "    A CURVED SIDEWAYS CREASE INTO THE SURFACE AND MUST MOVE FASTER THAN THE",
    "    RIPPLE TO DIG IN AND PEEL UP THE FACE LIKE A WOOD PLANE; THE DEEPER IT",
    "    DIGS, THE GREATER THE EFFECT (12% FOR THE 50-DEGREE US WWII FACE ANGLE).",
    "    THE HIGHER THE OBLIQUITY, THE FASTER THE NOSE MOVES FORWARD ALONG THE",
    "    SURFACE AND THE EASIER IT CATCHES THE RIPPLE, SO A MORE FLEXIBLE, THINNER",
    "    PLATE IS NEEDED TO KEEP THE EDGE FROM CATCHING UP.  A LOWER PERCENT",
    "    ELONGATION MAKES THE PLATE MORE RIGID AND LOWERS THE THICKNESS AT EACH",
    "    ANGLE, HENCE A (% EL/25) MULTIPLIER IN THE FORMULA FOR PLATES WITH INFERIOR",
    "    (BELOW 25%) TENSILE TEST RESULTS.",
};

// Zero and negative entries are not speeds but the way to ask for the M79 calculation, so any text
// or prompt that changes here has to keep that meaning. A positive entry replaces the bare-nosed
// NBL and is still adjusted for cap, hood and windscreen, but as a nose-first value.
constexpr std::string_view kHelpVelocities[] = {
    "*ALL VELOCITY ENTRIES IN WHOLE NUMBERS ONLY TO PREVENT ROUNDING ERRORS*",
    "",
    "IF M79 NOSE SHAPE NOT CORRECT, INPUT BARE-NOSED NBL FROM ANOTHER SOURCE.",
    "INPUT ZERO OR LESS TO USE M79 CALCULATION AS BASE-LINE BARE-NOSED NBL.",
    "PROGRAM WILL ADJUST VALUE FOR AP CAP/HOOD/WINDSCREEN AS DESIRED BY USER.",
    "USER NBL IS ALWAYS NOSE-FIRST HERE (NO DATA FOR BASE-FIRST ADJUSTMENT).",
};

// Positions in kScreens, counted from 0 in the order written here. The enum is unscoped with
// std::size_t beneath it, so that a name can be used as an index without a cast. The order must be
// the same as that of the rows below: the compiler does not compare them, and two swapped rows
// would make two functions print each other's text.
enum ScreenIndex : std::size_t {
  kTitleTextIndex,
  kIntroPage1Index,
  kIntroPage2Index,
  kIntroPage3Index,
  kIntroPage4Index,
  kHelpActualPlateThicknessIndex,
  kHelpWindscreenVariantsIndex,
  kHelpCapMultIndex,
  kHelpDecappingIndex,
  kHelpCapEffectsIndex,
  kHelpShatterThicknessIndex,
  kHelpIntactCapIndex,
  kHelpIntactMultIndex,
  kHelpCapEdgeIndex,
  kHelpVelocitiesIndex,
  // Stays last, since its value is the number of names before it, now 15, and it sizes the array.
  // A new screen goes above it, with its row at the same position in kScreens.
  kScreenCount
};

// Each row holds a name, whether the console is cleared first, and the lines. Introduction pages 2
// to 4 are the ones that clear; the title and page 1 do not, so page 1 can follow the title on the
// same screen, and the help screens leave the questions and answers above them in view. The outer
// braces are those of std::array, the inner ones those of the array it holds. Being constexpr, the
// table can be checked at compile time.
constexpr std::array<Screen, kScreenCount> kScreens{{
    {"TitleText", false, kTitle},
    {"IntroPage1", false, kIntro1},
    {"IntroPage2", true, kIntro2},
    {"IntroPage3", true, kIntro3},
    {"IntroPage4", true, kIntro4},
    {"HelpActualPlateThickness", false, kHelpActualPlateThickness},
    {"HelpWindscreenVariants", false, kHelpWindscreenVariants},
    {"HelpCapMult", false, kHelpCapMult},
    {"HelpDecapping", false, kHelpDecapping},
    {"HelpCapEffects", false, kHelpCapEffects},
    {"HelpShatterThickness", false, kHelpShatterThickness},
    {"HelpIntactCap", false, kHelpIntactCap},
    {"HelpIntactMult", false, kHelpIntactMult},
    {"HelpCapEdge", false, kHelpCapEdge},
    {"HelpVelocities", false, kHelpVelocities},
}};

// Goes through kScreens rather than the separate arrays, so a new screen is checked as soon as it
// has its row, and one without a row is not checked at all.
constexpr bool AllLinesFitTheScreenWidth() {
  for (const Screen& screen : kScreens) {
    for (std::string_view line : screen.lines) {
      // size() counts bytes, which equal columns as long as the lines are ASCII; a character that
      // takes three bytes in UTF-8 would count as three. A line of exactly 80 passes, one of 81
      // does not.
      if (line.size() > 80) return false;
    }
  }
  return true;
}
// Turns a line that is too wide into a build error, at no cost when the program runs. It covers
// the title with the version spliced in, so a longer NBL_VERSION alone can trigger it.
static_assert(AllLinesFitTheScreenWidth(), "a screen line is wider than 80 columns");

}  // namespace

// A view of the static table, not a copy: it stays valid for the whole run, and callers cannot
// change the screens through it. The order is that of ScreenIndex, which is private to this file,
// so callers have the position or the row's name to go by.
std::span<const Screen> AllScreens() { return kScreens; }

// Returns as soon as the last line is out, without waiting for a key. A caller that shows pages in
// a row must pause between them itself, or the clearing of the next page takes the last one away
// unread.
void PrintScreen(Console& c, const Screen& screen) {
  // Has to come before the loop: clearing later would wipe the lines of this very screen.
  if (screen.clears_first) c.ClearScreen();
  for (std::string_view line : screen.lines) c.PrintLine(line);
}

// The functions from here on each bind one fixed index to PrintScreen, so callers need neither the
// enum nor the table. The index is a constant below kScreenCount, so no range check is needed.
void TitleText(Console& c) { PrintScreen(c, kScreens[kTitleTextIndex]); }
void IntroPage1(Console& c) { PrintScreen(c, kScreens[kIntroPage1Index]); }
// From this page on the console is cleared before the text, by the flag in the table and not by
// anything here.
void IntroPage2(Console& c) { PrintScreen(c, kScreens[kIntroPage2Index]); }
void IntroPage3(Console& c) { PrintScreen(c, kScreens[kIntroPage3Index]); }
void IntroPage4(Console& c) { PrintScreen(c, kScreens[kIntroPage4Index]); }

// The help functions just print: they ask nothing and return nothing, so the question a text leads
// up to is the caller's to put, right after the call.
void HelpActualPlateThickness(Console& c) { PrintScreen(c, kScreens[kHelpActualPlateThicknessIndex]); }
void HelpWindscreenVariants(Console& c) { PrintScreen(c, kScreens[kHelpWindscreenVariantsIndex]); }
void HelpCapMult(Console& c) { PrintScreen(c, kScreens[kHelpCapMultIndex]); }
void HelpDecapping(Console& c) { PrintScreen(c, kScreens[kHelpDecappingIndex]); }
void HelpCapEffects(Console& c) { PrintScreen(c, kScreens[kHelpCapEffectsIndex]); }
void HelpShatterThickness(Console& c) { PrintScreen(c, kScreens[kHelpShatterThicknessIndex]); }
void HelpIntactCap(Console& c) { PrintScreen(c, kScreens[kHelpIntactCapIndex]); }
void HelpIntactMult(Console& c) { PrintScreen(c, kScreens[kHelpIntactMultIndex]); }
void HelpCapEdge(Console& c) { PrintScreen(c, kScreens[kHelpCapEdgeIndex]); }
// The last index, 14, one below kScreenCount. A further screen needs its lines, its name in the
// enum, its row in the table and a function like these.
void HelpVelocities(Console& c) { PrintScreen(c, kScreens[kHelpVelocitiesIndex]); }

}  // namespace nbl::texts
