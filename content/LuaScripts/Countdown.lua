-- The logic of the countdown's numbers (Objects/race.xml): each shows for a second and goes.
-- A HUD text has no use for its height, so the height is its clock.

CountdownSeconds = 1

function Countdown_Initialize(object)
    object:GetTransform():SetPosZ(0)
end

function Countdown_Update(object, dt)
    local transform = object:GetTransform()
    local age = transform:GetPosZ() + dt
    if age >= CountdownSeconds then
        object:Destroy()
        return
    end
    transform:SetPosZ(age)
end
