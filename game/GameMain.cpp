/*
 * Starts the game, runs its frames and takes it down again in one function whose order matters.
 * The core is made first; an inner block then builds the long-lived objects as locals, adds the
 * systems to the core, registers component and level types, loads the blueprints, asks for the
 * first level, and only then configures and initializes the systems. Each pass of the loop either
 * sets the quit flag or advances one frame, with the screenshot, stop and dump options acting
 * right after that frame. After the loop the player's data is saved and the game objects are
 * destroyed before the systems shut down.
 */
#include "game/GameMain.h"

#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"
#include "devtools/AtbManager.h"
#include "devtools/LevelEditor.h"
#include "frontend/AchievementDisplayComponent.h"
#include "frontend/GuiManager.h"
#include "frontend/LocalScores.h"
#include "frontend/MenuManager_.h"
#include "frontend/PlayerData.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "frontend/UserFolders.h"
#include "frontend/VehicleList.h"
#include "game/CommandLine.h"
#include "game/RegisterComponentTypes.h"
#include "game/RegisterLevelTypes.h"
#include "gamecore/GameEventDispatcher.h"
#include "gamecore/IAchievementBanner.h"
#include "gameplay/triggers/TriggerManager.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/animation/AnimationManager_.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Console.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/core/MiniDumpHandler.h"
#include "hexmoor/core/MiniDumpSettings.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/InputRecorder.h"
#include "hexmoor/input/InputRecording.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/math/InterpolatorSystem.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/MessageTrace.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/EnumLogicManager_.h"
#include "hexmoor/objects/ObjectTreeDump.h"
#include "hexmoor/objects/Transformer_.h"
#include "hexmoor/text/Localization.h"
#include "levels/AllLevelData.h"
#include "levels/ReplayManager_.h"
#include "online/LoudMultiplayerManager.h"
#include "online/SiteConn.h"
#include "online/WinsockManager.h"
#include "physics/PhysicsManager_.h"
#include "platform/AtomicFileWriter.h"
#include "platform/text/TextCase.h"
#include "scripting/LuaComponentManager.h"
#include "scripting/LuaState.h"
#include "scripting/bindings/HxComponentsPackage.h"
#include "vehicle/tricks/FuzzySelfTest.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

namespace
{

// A deliberate fault for checking the crash dump end to end.
void CrashOnPurpose()
{
    // Volatile keeps the compiler from dropping the store or reasoning it away.
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

// An empty path means that no screenshot was asked for. A failed write is only reported: the run
// goes on and its exit code does not change.
void SaveScreenshot(Vo::GraphicsManager_& graphics, const std::string& path)
{
    if (!path.empty() && !graphics.SaveScreenshot(path.c_str()))
        std::fprintf(stderr, "tarvic: cannot write screenshot '%s'\n", path.c_str());
}

} // namespace

int GameMain(const CommandLine& options)
{
    // A recording that cannot be read or written stops the run before anything starts.
    Hx::InputRecording replay;
    // Both recordings are declared outside the inner block because the input system is given their
    // addresses further down; here they outlive the shutdown of the systems.
    Hx::InputRecorder recorder;
    std::string inputError;
    // The || stops at the first failure, so when the replay cannot be loaded the file to record
    // into is not opened.
    if ((!options.inputFile.empty() && !replay.LoadFile(options.inputFile, inputError)) ||
        (!options.recordInputFile.empty() && !recorder.Open(options.recordInputFile, inputError)))
    {
        std::fprintf(stderr, "tarvic: %s\n", inputError.c_str());
        return 1;
    }

    Hx::Core* core = Hx::Core::Create();
    if (options.fixedStep)
        core->UseFixedStep(60, options.pacedFramesPerSecond);

    {
        // The locals of this block are destroyed in reverse order at its closing brace, after
        // ShutdownSystems and before the core goes. Their order of declaration is therefore also
        // the order of teardown: the logger, made first, is there until the others are gone.
        Debug::GlobalLogger logger;
        logger.SetVerbose(options.verbose);
        Hx::Fuzzy::RunSelfTest();
        Vo::GameEventDispatcher gameEvents;
        Hx::LuaState luaState;
        Vo::UserFolders userFolders;
        userFolders.SetUp();
        // Saves and score tables that a killed game was writing left their temporary files.
        if (userFolders.HasPath(Vo::UserFolder_UserData))
            if (const int removed =
                    Platform::AtomicFileWriter::RemoveLeftovers(userFolders.GetPath(Vo::UserFolder_UserData)))
                Debug::Verbose("[startup] %d temporary files of unfinished saves removed", removed);
        // Published now, loaded once the locale is known; freed after the web-site connection.
        Hx::Localization localization;
        Vo::SiteConn siteConn;
        Vo::AllLevelData allLevelData;
        Vo::VehicleList vehicleList;
        vehicleList.Load();

        Vo::PlayerFeedbackTracking feedbackTracking;
        InitListedAchievements();

        Hx::ConfigFile tarvicIni("tarvic");
        tarvicIni.SetSection("Dev");
        if (tarvicIni.ReadBool("CreateConsole", false))
            CreateConsole();

        // Lower case makes "None" and "LARGE" work too. Any word other than "none" installs the
        // handler, but only "large" picks level 1; a misspelt one gets level 0.
        const std::string dumpType = Platform::Lower(tarvicIni.ReadString("MiniDumpType", "none"));
        if (dumpType != "none")
        {
            const std::string dumpPath = userFolders.GetPath(Vo::UserFolder_UserData) + "TarvicMiniDump.dmp";
            Hx::InstallMiniDumpHandler(dumpPath.c_str());
            Hx::MiniDumpSettings::GetInstance()->SetLevel(dumpType == "large" ? 1 : 0);
        }

        // Without a table every text keeps its built-in default.
        const std::string locale = tarvicIni.ReadString("Locale", "en");
        // The locale becomes part of the file name: "en" loads data/languages/game_strings_en.xml.
        localization.LoadLocalization(("data/languages/game_strings_" + locale + ".xml").c_str());

        tarvicIni.SetSection("Options");
        Hx::NamedVariable* arrowKeyLeaning =
            Hx::NamedVariables::GetInstance()->GetOrCreate("ArrowKeyLeaning", "false");
        // The variable is created with the text "false" but holds "1" or "0" from here on, so code
        // that reads its text must expect those.
        arrowKeyLeaning->SetText(tarvicIni.ReadBool("ArrowKeyLeaning", false) ? "1" : "0");
        Debug::Verbose("[startup] ArrowKeyLeaning %s", arrowKeyLeaning->GetText().CStr());
        // The renderer smooths the picture's edges unless the option turns it off.
        Hx::NamedVariable* antiAliasing = Hx::NamedVariables::GetInstance()->GetOrCreate("AntiAliasing", "1");
        antiAliasing->SetText(tarvicIni.ReadBool("AntiAliasing", true) ? "1" : "0");
        Debug::Verbose("[startup] AntiAliasing %s", antiAliasing->GetText().CStr());

        luaState.initialize();
        // The published instance is a local of this block and must not be used after it. The
        // bindings are opened before the init script runs, so that the script can already call
        // them.
        Hx::LuaState::SetInstance(&luaState);
        tolua_HxComponents_open(luaState.GetState());
        luaState.executeInitScript();

        // The developer log follows pauses and profile samples from the first frame on.
        std::optional<Hx::MessageTrace> messageTrace;
        // The trace is made only for a verbose run; the optional keeps it alive until the end of
        // the block, not just of this if.
        if (options.verbose)
            messageTrace.emplace();

        // The second argument is true for the systems made with new here and false for the
        // singletons and for siteConn, which is a local of this block. A new system should follow
        // the same split.
        core->AddSystem(Hx::Message_System::GetInstance(), false);
        core->AddSystem(new Hx::LevelLayerManager, true);
        core->AddSystem(new Hx::LuaComponentManager, true);
        core->AddSystem(new Hx::Input_, true);
        Hx::Window_* window = new Hx::Window_("Tarvic");
        core->AddSystem(window, true);
        Hx::Factory_* factory = new Hx::Factory_;
        core->AddSystem(factory, true);
        Hx::GameStateManager_* gameStates = new Hx::GameStateManager_;
        core->AddSystem(gameStates, true);
        core->AddSystem(new Hx::EnumLogicManager_, true);
        core->AddSystem(new MenuManager_, true);
        core->AddSystem(new Vo::PhysicsManager_, true);
        core->AddSystem(new Vo::ReplayManager_, true);
        core->AddSystem(new Hx::ComponentManager_, true);
        core->AddSystem(new Hx::Transformer_, true);
        Vo::GraphicsManager_* graphics = new Vo::GraphicsManager_;
        core->AddSystem(graphics, true);
        core->AddSystem(new Hx::AnimationManager_, true);
        core->AddSystem(new Hx::ResourceManager_, true);
        core->AddSystem(Hx::GhostEngine_::GetInstance(), false);
        auto* audio = new Vo::AudioLogic;
        // The banner is looked up at each call and not kept, since it is a component that may not
        // exist yet or any more; without one the popup is left out.
        audio->SetAchievementPopup(
            []
            {
                if (Vo::AchievementDisplayComponent* banner = Vo::AchievementDisplayComponent::Get())
                    banner->Show();
            });
        Vo::IAchievementBanner::find = []() -> Vo::IAchievementBanner*
        { return Vo::AchievementDisplayComponent::Get(); };
        // The audio logic is not added to the core as a system of its own: it is reached through
        // the engine it is handed to here.
        Hx::GhostEngine_::GetInstance()->SetAudioSubsystem(audio);
        core->AddSystem(Hx::InterpolatorSystem::GetInstance(), false);
        core->AddSystem(new Vo::TriggerManager, true);
        core->AddSystem(new Vo::GuiManager, true);
        core->AddSystem(new Vo::AtbManager, true);
        core->AddSystem(new Vo::LevelEditor, true);
        core->AddSystem(&siteConn, false);
        core->AddSystem(new Vo::LoudMultiplayerManager, true);

        // Both calls come before the blueprints are loaded and before FindLevel is asked for the
        // initial level, which can find only what has been registered.
        RegisterComponentTypes(*factory);
        RegisterLevelTypes(*gameStates);

        // The save is written back at once, so an old or missing save takes the current form.
        Vo::PlayerData playerData;
        playerData.LoadAtStartup();
        playerData.Save();

        Vo::LocalScores localScores;
        localScores.ImportOldScoresFile();

        allLevelData.LoadLevelSets();

        window->ShowCursor(false);

        factory->LoadBlueprintManifest("Objects/objects.manifest");
        // The lookup map is built from the blueprints loaded so far, so it comes after the
        // manifest.
        factory->RebuildFastBlueprintLookupMap();
        Debug::Verbose("[startup] %d blueprints from Objects/objects.manifest", factory->CountBlueprints());

        // Reads go to the section set last, which has been "Options" since the option variables
        // were read; without this switch back InitialLevel would be looked for there.
        tarvicIni.SetSection("Dev");
        const std::string initialLevel = tarvicIni.ReadString("InitialLevel", "SplashLevel");
        // "Quit" is passed on even if no level is registered under that name, so a settings file
        // can ask for it without a warning.
        if (gameStates->FindLevel(initialLevel) || initialLevel == "Quit")
            gameStates->ChangeLevelTo(initialLevel);
        else
            Debug::Warning(3, __FILE__, __LINE__, "GameMain",
                           "InitialLevel [%s] names no registered level; the game runs without one.",
                           initialLevel.c_str());

        Hx::ConfigFile coreConfig("core_config");
        // Configured before they are initialized, so that the values from core_config are in place
        // when the systems start.
        core->ConfigureSystems(coreConfig);

        Vo::WinsockManager winsock;
        winsock.Initialize(coreConfig);

        core->InitializeSystems();
        playerData.ApplySettings();
        Hx::Input_::BindDigital(Vo::PlayerData::ResetAction, Hx::key_ESCAPE);
        Hx::Input_::SetLogChanges(options.logInput);
        if (!options.inputFile.empty())
            Hx::Input_::SetReplay(&replay);
        if (!options.recordInputFile.empty())
            Hx::Input_::SetRecorder(&recorder);

        // Asked of the engine again after initialization, not assumed from the earlier call: with
        // no audio subsystem the music message is not sent.
        if (Hx::GhostEngine_::GetInstance()->GetAudioSubsystem())
        {
            Vo::ChangeMusicMessage menuMusic(1);
            Hx::Message_System::GetInstance()->Send(&menuMusic);
        }

        siteConn.CheckForUpdate(true);

        if (options.crashTest)
            CrashOnPurpose();

        // A bounded run of no frames at all ends on the loading screen.
        bool escapeChecked = false;
        while (!core->GetQuit())
        {
            // The test comes before the update, so --frames 3 advances three frames and the next
            // pass sets the quit flag. The default of -1 skips the test, and the loop then runs
            // until something else sets the flag.
            if (options.frames >= 0 && core->GetFrameNumber() >= options.frames)
                core->SetQuit();
            else
            {
                const int next = core->GetFrameNumber() + 1;
                // Drawing has to be decided before the update, hence by the number the coming
                // frame will have. With --draw-every 5 --frames 12 the frames 5, 10 and 12 are
                // drawn. Parse refuses a drawEvery below 1, so the remainder never divides by
                // zero, and unset frame options of 0 or -1 match no frame.
                graphics->SetDrawing(next % options.drawEvery == 0 || next == options.frames ||
                                     next == options.screenshotFrame || next == options.holdFrame);
                core->Update();
                if (core->GetFrameNumber() == options.screenshotFrame)
                    SaveScreenshot(*graphics, options.screenshot);
                // Comes after the screenshot, so when both options name the same frame the picture
                // is written before the process stops. SIGSTOP cannot be caught; raise returns
                // once SIGCONT arrives.
                if (core->GetFrameNumber() == options.holdFrame)
                    std::raise(SIGSTOP);
                // The first test also guards the remainder, as the default of 0 would divide by
                // zero.
                if (options.dumpObjectsEvery > 0 && core->GetFrameNumber() % options.dumpObjectsEvery == 0)
                {
                    std::printf("After frame %d: ", core->GetFrameNumber());
                    Hx::ObjectTreeDump::Print(*factory, stdout);
                }
            }
            // Escape is read as held after the first event pump; a key held before the window
            // opened would otherwise go unseen.
            if (core->GetFrameNumber() == 1 && !escapeChecked)
            {
                // The frame number can still be 1 on a second pass: --frames 1 sets the quit flag
                // without another update. The flag keeps the reset from being tried twice.
                escapeChecked = true;
                if (playerData.ResetWhenEscapeHeld())
                    playerData.Save();
            }
        }

        playerData.Save();
        // Printed before the objects are destroyed in the next step, or the tree would be empty.
        if (options.dumpObjects)
            Hx::ObjectTreeDump::Print(*factory, stdout);
        factory->DestroyAllGameObjects();
        // Zero stands for the last frame, whose picture is saved while the graphics system is
        // still up. A run that ends before the frame named by --screenshot-at writes no picture.
        if (options.screenshotFrame == 0)
            SaveScreenshot(*graphics, options.screenshot);
        // The systems shut down inside the block, while siteConn, the Lua state and the other
        // locals they may use still exist.
        core->ShutdownSystems();
    }

    Hx::Core::Destroy();
    return 0;
}
