#pragma once
#include "levels/GhostFile.h"
#include "levels/ReplayRecording.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The score upload as the game posts it: its nine text parts in order, escaped, then the ghost
// file; any part's content can be replaced to make the upload another client's.
class UploadForm
{
public:
    void Set(const std::string& name, const std::string& content)
    {
        for (auto& part : parts)
            if (part.first == name)
                part.second = content;
    }

    // The whole request, headers and body.
    std::string Request() const
    {
        const std::string boundary = "------------------------a8e0d1c2b3f40516";
        std::string body;
        for (const auto& [name, content] : parts)
            body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
                    content + "\r\n";
        body += "--" + boundary +
                "\r\nContent-Disposition: form-data; name=\"upload.TzGhostBin\"; "
                "filename=\"upload.TzGhostBin\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n" +
                ghost + "\r\n--" + boundary + "--\r\n";
        return "POST /game_conn/score_upload_with_ghost.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: multipart/form-data; boundary=" +
               boundary + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    // A valid ghost of cars of that blueprint created in the first tick and moved by the
    // updates, spread over the ticks. The bytes of its object states, as the file holds them
    // (each state's orientation w, x, y, z and position x, y, z), are `statesFill` again and again
    // when it is given: a ghost's states may hold any bytes.
    static std::string Ghost(uint32_t updates, uint32_t ticks = 1, uint16_t cars = 1,
                             const std::string& blueprint = "ghost_car", const std::string& statesFill = "")
    {
        Vo::ReplayRecording recording;
        for (uint16_t car = 0; car < cars; ++car)
        {
            recording.actions.push_back({Vo::ReplayAction::Create, car});
            recording.creationNameIndices.push_back(0);
        }
        for (uint32_t update = 0; update < updates; ++update)
            recording.actions.push_back({Vo::ReplayAction::Update, static_cast<uint16_t>(update % cars)});
        recording.objectStates.resize(updates);
        size_t filled = 0;
        for (Vo::ReplayObjectState& state : recording.objectStates)
        {
            state.orientation.w = 1.0f;
            if (statesFill.empty())
                continue;
            for (float* value : {&state.orientation.w, &state.orientation.x, &state.orientation.y,
                                 &state.orientation.z, &state.position.x, &state.position.y, &state.position.z})
            {
                char bytes[sizeof(float)];
                for (char& byte : bytes)
                    byte = statesFill[filled++ % statesFill.size()];
                std::memcpy(value, bytes, sizeof bytes);
            }
        }
        const uint64_t actions = recording.actions.size();
        for (uint32_t tick = 1; tick <= ticks; ++tick)
            recording.tickEnds.push_back(static_cast<uint32_t>(actions * tick / ticks));
        recording.names = {blueprint};
        std::vector<uint8_t> bytes;
        Vo::GhostFile::Write(recording, bytes);
        return std::string(bytes.begin(), bytes.end());
    }

    // The largest ghost the game keeps and the server takes: 8,388,586 of its 8,388,608 bytes.
    static std::string LargestGhost(const std::string& statesFill = "")
    {
        return Ghost(261115, Vo::GhostFile::MaxTicks, Vo::GhostFile::MaxLiveObjects, "ghost_car", statesFill);
    }
    // An upload of the largest ghost, with a time its run can have taken: its 261,115 states of
    // 16 cars last 16,320 ticks of 0.06 s, 979.2 s.
    static UploadForm Largest()
    {
        UploadForm form;
        form.ghost = LargestGhost();
        form.Set("t", "980.000000");
        return form;
    }

    std::vector<std::pair<std::string, std::string>> parts = {
        {"lsi", "a.xml"}, {"ldn", "Level%20A"}, {"fgsi", "world"},
        {"ui", "ABC"},    {"t", "41.250000"},   {"d", "0"},
        {"s", "0"},       {"bt", "0"},          {"uuid", "0123456789abcdef0123456789abcdef01234567"},
    };
    // A run of 3.6 s.
    std::string ghost = Ghost(60, 60);
};
