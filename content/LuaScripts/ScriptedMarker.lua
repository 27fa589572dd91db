-- The logic of the blueprint ScriptedMarker (Objects/scripted.xml), loaded by the start-up
-- script. Initialising lifts the marker one unit; every update moves it one unit along x
-- and turns it about its up axis by the frame time. After n updates a marker placed at the
-- origin stands at (n, 0, 1), which --dump-objects shows.

function ScriptedMarker_Initialize(object)
    local transform = object:GetTransform()
    transform:SetPosZ(transform:GetPosZ() + 1)
end

function ScriptedMarker_Update(object, dt)
    local transform = object:GetTransform()
    transform:SetPosX(transform:GetPosX() + 1)
    transform:RotateLocalZRad(dt)
end
