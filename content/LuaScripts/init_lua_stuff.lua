-- Start-up script: runs once when the game starts, before any system exists.
--
-- Every active object with a LuaLogic component keeps its GameObjectHandle in
-- ActiveLuaGameObjects.objects (the engine stores it there with luaL_ref), and the handle's
-- field "update" holds the object's update function. The engine calls
-- ActiveLuaGameObjects.update once per frame; it calls update(object, dt) for each of them.

ActiveLuaGameObjects = {
    objects = {},
}

function ActiveLuaGameObjects.update(self, dt)
    -- The keys are taken first: an update may create or destroy objects, which adds keys
    -- to or removes keys from the table while it is walked. luaL_ref keeps its free list in
    -- the same table (a number at key 0), so only user data counts as an object.
    local keys = {}
    for key, handle in pairs(self.objects) do
        if type(handle) == "userdata" then
            keys[#keys + 1] = key
        end
    end

    -- One failing object must not stop the others; the first error is reported after all
    -- of them have run.
    local firstError
    for _, key in ipairs(keys) do
        local handle = self.objects[key]
        if type(handle) == "userdata" then
            local object = handle:get()
            local update = handle.update
            if object and update then
                local ok, message = pcall(update, object, dt)
                if not ok and not firstError then
                    firstError = message
                end
            end
        end
    end
    if firstError then
        error(firstError, 0)
    end
end

-- The race state that levels publish to scripts (0 to 3).
current_race_state = 0

-- The logic scripts of the blueprints, from the folder this script was loaded from. One
-- that fails is reported and the others still load.
local folder = debug.getinfo(1, "S").source:match("^@(.-)[^/\\]*$") or ""
for _, name in ipairs({"ScriptedMarker.lua", "Countdown.lua"}) do
    local ok, message = pcall(dofile, folder .. name)
    if not ok then
        print(message)
    end
end
