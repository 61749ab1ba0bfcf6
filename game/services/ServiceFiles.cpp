#include "game/services/ServiceFiles.h"

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

namespace game {

std::filesystem::path ServiceFiles::DataDir() {
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    if (!store || store->file().empty()) return {};
    return store->file().parent_path();
}

nlohmann::json ServiceFiles::ReadObject(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return nlohmann::json::object();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("cannot read {}, starting empty", file.string());
        return nlohmann::json::object();
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object()) {
        // Kept aside for a look; the next write starts a fresh file.
        std::filesystem::path aside = file;
        aside += ".corrupt";
        in.close();
        std::filesystem::rename(file, aside, ec);
        engine::Log::Error("{} is corrupt, starting empty", file.string());
        return nlohmann::json::object();
    }
    return j;
}

bool ServiceFiles::WriteObject(const std::filesystem::path& file, const nlohmann::json& value) {
    if (file.empty()) return false;
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out.flush();
        if (!out) {
            engine::Log::Error("cannot write {}", file.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        engine::Log::Error("cannot write {}: {}", file.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool ServiceFiles::AppendLine(const std::filesystem::path& file, const std::string& line) {
    if (file.empty()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line << '\n';
    out.flush();
    if (!out) {
        engine::Log::Error("cannot write {}", file.string());
        return false;
    }
    return true;
}

std::string ServiceFiles::UtcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace game
