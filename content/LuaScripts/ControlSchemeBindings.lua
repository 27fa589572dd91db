-- The binding helpers of the control-scheme scripts, which load this file from their own
-- folder: local digital, analog = dofile(folder .. "ControlSchemeBindings.lua")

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

return digital, analog
