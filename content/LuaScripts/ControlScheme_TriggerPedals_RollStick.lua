-- Basic controls: the pad's triggers are the pedals, the left stick steers and pitches,
-- the right stick rolls the car in the air. On the keyboard the arrows or W, A, S, D drive
-- and lean, Q held turns steering into roll, and Z and X roll the car directly.

local folder = debug.getinfo(1, "S").source:match("^@(.-)[^/\\]*$") or ""
local digital, analog = dofile(folder .. "ControlSchemeBindings.lua")

digital("CarGas", Hx.key_UP, Hx.key_W, Hx.xpad1_TRIGGER_R)
analog("CarGas", {Hx.xpad1_TRIGGER_R}, {0, Hx.key_UP}, {0, Hx.key_W})
digital("CarBrake", Hx.key_DOWN, Hx.key_S, Hx.xpad1_TRIGGER_L)
analog("CarBrake", {Hx.xpad1_TRIGGER_L}, {0, Hx.key_DOWN}, {0, Hx.key_S})
-- A positive turn steers left: the stick's left is negative, so its axis is negated.
analog("CarTurn", {Hx.xpad1_AXIS_LX_N, 0, -1}, {Hx.key_RIGHT, Hx.key_LEFT}, {Hx.key_D, Hx.key_A})
analog("CarPitch", {Hx.xpad1_AXIS_LY_N}, {Hx.key_DOWN, Hx.key_UP}, {Hx.key_S, Hx.key_W})
analog("CarMove", {Hx.xpad1_AXIS_LY_N}, {Hx.key_DOWN, Hx.key_UP}, {Hx.key_S, Hx.key_W})

-- Moving the right stick, or holding Z or X, switches to stick roll mode; the pitch keys keep
-- pitching there (the roll stick's Y is negated into pitch).
analog("CarRollX", {Hx.xpad1_AXIS_RX_N}, {Hx.key_Z, Hx.key_X})
analog("CarRollY", {Hx.xpad1_AXIS_RY_N}, {Hx.key_UP, Hx.key_DOWN}, {Hx.key_W, Hx.key_S})
analog("CarRollMode", {Hx.xpad1_AXIS_RX_N}, {Hx.xpad1_AXIS_RY_N}, {Hx.key_Z, Hx.key_X})
digital("CarRollMode", Hx.key_Q, Hx.xpad1_LSHOULDER)

digital("CarBoost", Hx.key_SHIFT, Hx.xpad1_X)
digital("CarJump", Hx.key_SPACE, Hx.xpad1_A)
digital("CarWings", Hx.key_E, Hx.xpad1_Y)
-- T as well: the hint shown far from the track names it.
digital("CarResetSoft", Hx.key_R, Hx.key_T, Hx.xpad1_B)
digital("CarResetHard", Hx.key_BACK, Hx.xpad1_BACK)
digital("CarHorn", Hx.key_H, Hx.xpad1_LSTICK)
digital("Pause", Hx.key_ESCAPE, Hx.xpad1_START)
-- On the main menu: straight into the current level set's race, past the menus.
digital("StartGame", Hx.key_F5, Hx.xpad1_RSTICK)

-- The right stick rolls, so the chase camera turns with the pad's cross.
analog("CamTurnX", {Hx.key_J, Hx.key_L}, {Hx.xpad1_DPAD_L, Hx.xpad1_DPAD_R})
analog("CamTurnY", {Hx.key_K, Hx.key_I}, {Hx.xpad1_DPAD_D, Hx.xpad1_DPAD_U})
digital("CamCenter", Hx.key_C, Hx.xpad1_RSTICK)
digital("SwitchCarCam", Hx.key_V, Hx.xpad1_RSHOULDER)
