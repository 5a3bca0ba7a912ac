#pragma once
// The picture assets of the application, by name. Each value's asset path
// is "assets/images/<name>.png"; the pictures shipped in the resources are
// drawn for this program as SVG, and a value without its own artwork is a
// glyph of the icon set (ui/images/icon_font.h) in the tone of its kind.
#include <QString>
#include <array>
#include <optional>

class QPixmap;
class QSize;

namespace mahal {

enum class Icon;

#define MAHAL_IMAGES(X) \
    X(ATS) \
    X(ArrowDown) \
    X(ArrowLeft) \
    X(ArrowRight) \
    X(ArrowUp) \
    X(AirConditioner) \
    X(AirConditionerFan) \
    X(AlarmOff) \
    X(AmplifierOff) \
    X(AmplifierOn) \
    X(Artist) \
    X(Blocked) \
    X(Bluetooth) \
    X(Call) \
    X(Cancel) \
    X(Cctv) \
    X(Chandelier) \
    X(Checked) \
    X(Circle) \
    X(Clock) \
    X(ColorCircle) \
    X(ColorWheel) \
    X(CoolerAutoRun) \
    X(CoolerBackgroundOff) \
    X(CoolerBackgroundOn) \
    X(CoolerFan) \
    X(CoolerFanFast) \
    X(CoolerFanSlow) \
    X(CoolerPumpOff) \
    X(CoolerPumpOn) \
    X(Curtain_H_1) \
    X(Curtain_H_2) \
    X(Curtain_H_3) \
    X(Curtain_H_4) \
    X(Curtain_H_5) \
    X(Curtain_V_1) \
    X(Curtain_V_2) \
    X(Curtain_V_3) \
    X(Curtain_V_4) \
    X(Curtain_V_5) \
    X(Curtain_V_6) \
    X(Curtain_V_7) \
    X(DVDPlayer) \
    X(DVR) \
    X(DeskLamp) \
    X(Device) \
    X(DeviceMusic) \
    X(DimmerHalf) \
    X(DimmerMax) \
    X(DimmerMin) \
    X(DimmerOff) \
    X(DiscPlayer) \
    X(DoorClose) \
    X(DoorLock) \
    X(DoorLockOpen) \
    X(DoorOpen) \
    X(Door_H_1) \
    X(Door_H_2) \
    X(Door_H_3) \
    X(Door_H_4) \
    X(Door_H_5) \
    X(Door_H_6) \
    X(Door_V_1) \
    X(Door_V_2) \
    X(Door_V_3) \
    X(Door_V_4) \
    X(Door_V_5) \
    X(Door_V_6) \
    X(Drive) \
    X(Effect) \
    X(Eye) \
    X(Fan) \
    X(FanStand) \
    X(File) \
    X(FireDetector) \
    X(Folder) \
    X(Garage) \
    X(GreenShield) \
    X(HomeTheater) \
    X(Hub) \
    X(Humidity) \
    X(Input) \
    X(Invisible) \
    X(OperatorA) \
    X(Key) \
    X(KeyButtonClose) \
    X(KeyButtonCooler) \
    X(KeyButtonLamp) \
    X(KeyButtonOpen) \
    X(KeyButtonPump) \
    X(KeyButtonScene) \
    X(KeyButtonSpeed) \
    X(KeyButtonStop) \
    X(LampOff) \
    X(LampOn) \
    X(LampToggle) \
    X(Laptop) \
    X(LevelMeter) \
    X(Location) \
    X(Lock) \
    X(Log) \
    X(Logo) \
    X(LuxMeterGage) \
    X(LuxMeterIcon) \
    X(LuxMeterMain) \
    X(OperatorB) \
    X(MicroSdCard) \
    X(Microphone) \
    X(MotionOff) \
    X(MotionOn) \
    X(MultiMeter) \
    X(Music) \
    X(MusicDefault) \
    X(MusicDefaultSpecial) \
    X(MusicDisc) \
    X(NVR) \
    X(NewLightHalf) \
    X(NewLightMax) \
    X(NewLightMin) \
    X(NewlightOff) \
    X(NoPlan) \
    X(Pause) \
    X(PirSensor) \
    X(PixelCenter) \
    X(PixelColorful) \
    X(PixelDim) \
    X(PixelOff) \
    X(Power) \
    X(Projector) \
    X(RFRemote) \
    X(RangeMeter) \
    X(RecordStart) \
    X(RecordStop) \
    X(RedShield) \
    X(Remote) \
    X(Repeat) \
    X(OperatorC) \
    X(Scenario) \
    X(Settings) \
    X(SharedItem) \
    X(Signal) \
    X(SimCard) \
    X(SmartScenario) \
    X(Sms) \
    X(Socket) \
    X(SocketOff) \
    X(SocketOn) \
    X(SoundBar) \
    X(StairSpeed) \
    X(StairsOff) \
    X(StairsOn) \
    X(StartButton) \
    X(Switch) \
    X(TV) \
    X(TVBox) \
    X(TableLamp) \
    X(Team) \
    X(TempHumidity) \
    X(Temperature) \
    X(ThermostatPanel) \
    X(TouchKey) \
    X(TouchKeyButtonLeft) \
    X(TouchKeyButtonRight) \
    X(TouchPanel) \
    X(UniversalRemote) \
    X(Upgrade) \
    X(User) \
    X(Wifi) \
    X(WirelessSensor)

enum class ImagesList {
#define MAHAL_IMAGE_ENUM(name) name,
    MAHAL_IMAGES(MAHAL_IMAGE_ENUM)
#undef MAHAL_IMAGE_ENUM
};

#define MAHAL_IMAGE_COUNT(name) +1
inline constexpr int kImageCount = 0 MAHAL_IMAGES(MAHAL_IMAGE_COUNT);
#undef MAHAL_IMAGE_COUNT

QString imageName(ImagesList image);
// "assets/images/<name>.png"
QString imagePath(ImagesList image);
// The artwork drawn for it (":/ui/images/<name>.svg", or that of the picture
// it shares artwork with), or the generic one when it has none.
QString imageResource(ImagesList image);
// The icon set's glyph a picture without artwork is drawn as (in the tone of
// its kind), or none when it has artwork.
std::optional<Icon> imageGlyph(ImagesList image);
// Artwork or a glyph: never the generic stand-in.
bool hasOwnPicture(ImagesList image);
// Rendered at size, keeping proportions inside it.
QPixmap imagePixmap(ImagesList image, const QSize& size);

}  // namespace mahal
