-- The object viewer's free camera: W, A, S, D (or the arrows, or the left stick) fly,
-- E and Q (or Page Up and Page Down, or the triggers) rise and sink, the right stick turns.

local folder = debug.getinfo(1, "S").source:match("^@(.-)[^/\\]*$") or ""
local digital, analog = dofile(folder .. "ControlSchemeBindings.lua")

-- CamMoveX moves right, CamMoveY backward along the view, CamMoveZ down.
analog("CamMoveX", {Hx.key_A, Hx.key_D}, {Hx.key_LEFT, Hx.key_RIGHT}, {Hx.xpad1_AXIS_LX_N})
analog("CamMoveY", {Hx.key_W, Hx.key_S}, {Hx.key_UP, Hx.key_DOWN}, {Hx.xpad1_AXIS_LY_N, 0, -1})
analog("CamMoveZ", {Hx.key_E, Hx.key_Q}, {Hx.key_PAGEUP, Hx.key_PAGEDOWN}, {Hx.xpad1_TRIGGER_R, 0, -1},
    {Hx.xpad1_TRIGGER_L})
analog("CamTurnX", {Hx.xpad1_AXIS_RX_N})
analog("CamTurnY", {Hx.xpad1_AXIS_RY_N})
digital("CamCenter", Hx.key_C, Hx.xpad1_RSTICK)
