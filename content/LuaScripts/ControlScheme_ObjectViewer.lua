-- The object viewer's free camera: W, A, S, D (or the arrows, or the left stick) fly,
-- E and Q (or Page Up and Page Down, or the triggers) rise and sink, the right stick turns.

local Input = Hx.Input_

local function digital(action, ...)
    Input:ClearDigital(action)
    for _, key in ipairs({...}) do
        Input:BindDigital(action, key)
    end
end

-- Each binding: {negative code, positive code, scale}; an axis code as the negative code
-- binds the axis itself.
local function analog(action, ...)
    Input:ClearAnalog(action)
    for _, binding in ipairs({...}) do
        Input:BindAnalog(action, binding[1], binding[2] or 0, binding[3] or 1)
    end
end

-- CamMoveX moves right, CamMoveY backward along the view, CamMoveZ down.
analog("CamMoveX", {Hx.key_A, Hx.key_D}, {Hx.key_LEFT, Hx.key_RIGHT}, {Hx.xpad1_AXIS_LX_N})
analog("CamMoveY", {Hx.key_W, Hx.key_S}, {Hx.key_UP, Hx.key_DOWN}, {Hx.xpad1_AXIS_LY_N, 0, -1})
analog("CamMoveZ", {Hx.key_E, Hx.key_Q}, {Hx.key_PAGEUP, Hx.key_PAGEDOWN}, {Hx.xpad1_TRIGGER_R, 0, -1},
    {Hx.xpad1_TRIGGER_L})
analog("CamTurnX", {Hx.xpad1_AXIS_RX_N})
analog("CamTurnY", {Hx.xpad1_AXIS_RY_N})
digital("CamCenter", Hx.key_C, Hx.xpad1_RSTICK)
