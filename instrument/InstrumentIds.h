// Dispatch numbers of the pulser-receiver library's public classes: Instrument, its
// notification object PRNotify and the curve read-out DACData. Hosts and test doubles
// include this header alone.
//   instrument->Call(instrument_id::Initialize, key, Variant::Ref(pulserBases), Variant::Ref(adcBases));
//   std::string name = instrument->Get(instrument_id::InstrumentName, std::int16_t{0}).ToText();
#pragma once

#include <cstdint>

// _Instrument: properties count down from 0x6803004C, methods up from 0x6003004D; the
// get, let and set of one property share its number.
namespace instrument_id {
using DispId = std::int32_t;

constexpr DispId AScanTOFDMode = 0x6803004C;
constexpr DispId AScanColorScheme = 0x6803004B;
constexpr DispId CurrentChannel = 0x6803004A;
constexpr DispId FiringLevel = 0x68030049;
constexpr DispId HotKeyManager = 0x68030048;
constexpr DispId InstrumentName = 0x68030047;
constexpr DispId DGSEnabled = 0x68030046;
constexpr DispId PulseEnergy = 0x68030045;
constexpr DispId DGSAddGain = 0x68030044;
constexpr DispId Caption = 0x68030043;
constexpr DispId TOFDDirection = 0x68030042;
constexpr DispId TOFDDOn = 0x68030041;
constexpr DispId TOFDLineDC = 0x68030040;
constexpr DispId DGSMode = 0x6803003F;
constexpr DispId DGSDiam = 0x6803003E;
constexpr DispId Averaging = 0x6803003D;
constexpr DispId IsFreezed = 0x6803003C;
constexpr DispId AScan = 0x6803003B;
constexpr DispId MeasureDisplay = 0x6803003A;
constexpr DispId GateLogic = 0x68030039;
constexpr DispId AScanPicture = 0x68030038;
constexpr DispId FreezeButton = 0x68030037;
constexpr DispId RangeMCS = 0x68030036;
constexpr DispId ShowLangButton = 0x68030035;
constexpr DispId SpecialButton = 0x68030034;
constexpr DispId DGSPrbCombobox = 0x68030033;
constexpr DispId DGSDiamCombobox = 0x68030032;
constexpr DispId MyFFTPanel = 0x68030031;
constexpr DispId MyMenu = 0x68030030;
constexpr DispId Multilanguage = 0x6803002F;
constexpr DispId MultilanguageID = 0x6803002E;
constexpr DispId Enabled = 0x6803002D;
constexpr DispId NotifyObject = 0x6803002C;
constexpr DispId MenuNo = 0x6803002B;
constexpr DispId DGSProbName = 0x6803002A;
constexpr DispId DacCurve = 0x68030029;
constexpr DispId DacPoints = 0x68030028;
constexpr DispId DacMode = 0x68030027;
constexpr DispId Angle = 0x68030026;
constexpr DispId MeasMode = 0x68030025;
constexpr DispId MeasValue = 0x68030024;
constexpr DispId AlarmSwitch = 0x68030023;
constexpr DispId AlarmLogic = 0x68030022;
constexpr DispId SetupGate = 0x68030021;
constexpr DispId AStart = 0x68030020;
constexpr DispId AThreshold = 0x6803001F;
constexpr DispId AWidth = 0x6803001E;
constexpr DispId ASwitch = 0x6803001D;
constexpr DispId BStart = 0x6803001C;
constexpr DispId BSwitch = 0x6803001B;
constexpr DispId BThreshold = 0x6803001A;
constexpr DispId BWidth = 0x68030019;
constexpr DispId ProbeDelay = 0x68030018;
constexpr DispId HighFFT = 0x68030017;
constexpr DispId LowFFT = 0x68030016;
constexpr DispId Reject = 0x68030015;
constexpr DispId Display = 0x68030014;
constexpr DispId DisplayDelay = 0x68030013;
constexpr DispId SpecialCaption = 0x68030012;
constexpr DispId SpecialPic = 0x68030011;
constexpr DispId USVelocity = 0x68030010;
constexpr DispId Range = 0x6803000F;
constexpr DispId TransferLoss = 0x6803000E;
constexpr DispId MatAtten = 0x6803000D;
constexpr DispId RefAtten = 0x6803000C;
constexpr DispId Gain = 0x6803000B;
constexpr DispId HPF = 0x6803000A;
constexpr DispId BPF = 0x68030009;
constexpr DispId Frequency = 0x68030008;
constexpr DispId MetricSystem = 0x68030007;
constexpr DispId LPF = 0x68030006;
constexpr DispId PulserMode = 0x68030005;
constexpr DispId PRF = 0x68030004;
constexpr DispId Damping = 0x68030003;
constexpr DispId PulseWidth = 0x68030002;
constexpr DispId Tuning = 0x68030001;
constexpr DispId RegKeyName = 0x68030000;

constexpr DispId CalibrateZero = 0x6003004D;
constexpr DispId GetAveragedAScan = 0x6003004E;
constexpr DispId GetMeasurement = 0x6003004F;
constexpr DispId Initialize = 0x60030050;
// 0x60030051 to 0x60030054 are not assigned.
constexpr DispId ChangeDGS2DAC = 0x60030055;
constexpr DispId FindAllPoints = 0x60030056;
constexpr DispId Fire = 0x60030057;
constexpr DispId GetLangString = 0x60030058;
constexpr DispId GetValues = 0x60030059;
constexpr DispId FindAll = 0x6003005A;
constexpr DispId InitializeFromRegistry = 0x6003005B;
constexpr DispId GetDacArray = 0x6003005C;
constexpr DispId GetPRParArray = 0x6003005D;
constexpr DispId SetGate = 0x6003005E;
constexpr DispId PrintResults = 0x6003005F;
constexpr DispId ShowSmallWindow = 0x60030060;
constexpr DispId ShowMediumWindow = 0x60030061;
constexpr DispId ShowLargeWindow = 0x60030062;
constexpr DispId HidePRWindow = 0x60030063;
constexpr DispId ParameterOpen = 0x60030064;
constexpr DispId ParameterSave = 0x60030065;
constexpr DispId CreateDGSCurve = 0x60030066;
}  // namespace instrument_id

// PRNotify has no members; its one event carries the notification code.
namespace prnotify_id {
using DispId = std::int32_t;
constexpr DispId Notification = 1;  // (NotifyMessage 16-bit)

// The codes a host receives.
constexpr std::int16_t kWindowClosed = 100;       // the large window's Close button
constexpr std::int16_t kSpecialPressed = 101;     // the special button or its hot key
constexpr std::int16_t kTwoChannelPressed = 103;  // the two-channel view's button
constexpr std::int16_t kSmallWindowHidden = 104;  // HidePRWindow (or the window system) closed the small window
}  // namespace prnotify_id

// _DACData: four indexed property gets.
namespace dacdata_id {
using DispId = std::int32_t;
constexpr DispId DacPoints = 0x68030003;
constexpr DispId DACTime = 0x68030002;
constexpr DispId Gain = 0x68030001;
constexpr DispId Y = 0x68030000;
}  // namespace dacdata_id
