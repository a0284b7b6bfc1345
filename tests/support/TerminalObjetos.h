#pragma once
// A terminal's object saves as the client component sends them, over a raw event client: the login of the
// administrator and the new-object and changed-object requests.
#include <cstddef>
#include <cstdint>
#include <memory>

class TqzClasse;
class TqzConfig;

namespace qz::test {

class EventClient;

// The session handle of the administrator's login (no password), 0 when refused.
std::int32_t LoginAdmin(EventClient &canal);
// The result code of the save: all stored properties of a new object, the changed ones otherwise.
int SalvaObjeto(EventClient &canal, std::int32_t handle, TqzClasse &obj, bool novo);
// The store configuration as a terminal that starts from the defaults has it after the first `eventos`
// events it got, the changed-configuration ones applied in order; nullptr when they did not all come.
std::unique_ptr<TqzConfig> ConfigAposAvisos(EventClient &canal, std::size_t eventos);

} // namespace qz::test
