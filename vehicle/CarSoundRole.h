#pragma once

// The car's sound roles; each is an event of the car's sound bank.
enum class CarSoundRole : int
{
    BoostStart,
    BoostStop,
    Jump,
    WingsOpen,
    WingsClosed,
    WingsDenied,
    SparksStart,
    SparksStop,
    SmallCrash,
    BigCrash,
    TireSquealStart,
    TireSquealStop,
    JetsLoopStart,
    JetsLoopStop,
    JetOn,
    JetOff,
    Explosion,
    Wreck,
    Respawn,
    StartTunnel,
    FinishTunnel,
    LinePulse,
    AllCarSoundsOff,
};
