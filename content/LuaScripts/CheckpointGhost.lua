-- The logic of the blueprint checkpoint_ghost (Objects/triggers.xml): each of the ghost gates
-- that a used checkpoint sends off rises and shrinks, and is gone once it is thin. Its width
-- is its clock, so a ghost of a scaled gate lives as long as its gate is wide.

CheckpointGhostShrinkPerSecond = 0.7
CheckpointGhostRisePerSecond = 3

function CheckpointGhost_Update(object, dt)
    local transform = object:GetTransform()
    local width = transform:GetScaleX()
    local shrunk = width - CheckpointGhostShrinkPerSecond * dt
    if shrunk <= 0.05 then
        object:Destroy()
        return
    end
    local ratio = shrunk / width
    transform:SetScale(shrunk, transform:GetScaleY() * ratio, transform:GetScaleZ() * ratio)
    transform:SetPosZ(transform:GetPosZ() + CheckpointGhostRisePerSecond * dt)
end
