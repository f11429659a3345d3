/*
 * Turns the raw bytes sent to a receiver back into packets, and picks the command numbers out of
 * those. Unframe reports a malformed frame as a test failure and returns the packets read before
 * it.
 */
#include "tests/gps/GarminCoreSupport.h"

namespace garmintest
{
std::vector<Sent> Unframe(const std::vector<uint8_t>& bytes)
{
    std::vector<Sent> sent;
    size_t i = 0;
    while (i < bytes.size())
    {
        if (bytes[i] != 0x10)
        {
            ADD_FAILURE() << "no frame start at byte " << i;
            return sent;
        }
        std::vector<uint8_t> body;
        size_t j = i + 1;
        bool ended = false;
        while (j < bytes.size())
        {
            // Tested before the frame end, because a doubled 0x10 stands for one data byte: 10 10
            // 03 is the data 10 03, not an end.
            if (bytes[j] == 0x10 && j + 1 < bytes.size() && bytes[j + 1] == 0x10)
            {
                body.push_back(0x10);
                j += 2;
            }
            else if (bytes[j] == 0x10 && j + 1 < bytes.size() && bytes[j + 1] == 0x03)
            {
                ended = true;
                j += 2;
                break;
            }
            else
                body.push_back(bytes[j++]);
        }
        // The body is ID, size, data and checksum, so two data bytes make five in all.
        if (!ended || body.size() < 3 || size_t(body[1]) + 3 != body.size())
        {
            ADD_FAILURE() << "bad frame at byte " << i;
            return sent;
        }
        uint8_t sum = 0;
        for (uint8_t byte : body)
            sum = uint8_t(sum + byte);
        EXPECT_EQ(sum, 0) << "checksum of the frame at byte " << i;
        sent.push_back({body[0], std::vector<uint8_t>(body.begin() + 2, body.end() - 1)});
        i = j;
    }
    return sent;
}

std::vector<int> Commands(const std::vector<Sent>& sent)
{
    std::vector<int> commands;
    // The number is sent low byte first: data 2, 1 gives 258.
    for (const Sent& packet : sent)
        if (packet.id == 10 && packet.data.size() == 2)
            commands.push_back(packet.data[0] | (packet.data[1] << 8));
    return commands;
}
}
