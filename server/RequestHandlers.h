#pragma once
// The handlers the store server serves. Each layer registers its own here (one function each); the program
// calls registerRequestHandlers once before it starts listening.
namespace qz::server {

class StoreServer;

// KeepAlive (9414), TableUpdated (9438), the store's identity (9446) and the terminal's number (9447).
void registerLinkHandlers(StoreServer &server);
// Login (9356), Logout (9357), GetLoginData (9432).
void registerLoginHandlers(StoreServer &server);
// The shared objects: saves and delete (9358-9360), lists (9361), configuration (9370), server folder (9385).
void registerObjectHandlers(StoreServer &server);
// File transfers confined to the server's files folder (9416, 9418, 9431).
void registerFileHandlers(StoreServer &server);
// The posting requests (9393-9395, 9405, 9406, 9412, 9433, 9436, 9444, 9445), run on the connection's
// engine module.
void registerPostingHandlers(StoreServer &server);
// The cash session's open, close and date correction (9397, 9398, 9407), with event 11033.
void registerCashHandlers(StoreServer &server);

// Every handler of the program.
void registerRequestHandlers(StoreServer &server);

} // namespace qz::server
