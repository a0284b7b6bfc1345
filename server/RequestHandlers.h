#pragma once
// The handlers the store server serves. Each layer registers its own here (one function each); the program
// calls registerRequestHandlers once before it starts listening.
namespace qz::server {

class StoreServer;

// KeepAlive (9414) and TableUpdated (9438).
void registerLinkHandlers(StoreServer &server);

// Every handler of the program.
void registerRequestHandlers(StoreServer &server);

} // namespace qz::server
