#pragma once
// The desktop's user-interface services: the message facade's dialogs, the wait windows,
// a list to choose the port from, the wait cursor and the beep. The application object
// installs them for its lifetime.

namespace ui {
class TServicos;
}

ui::TServicos &ServicosDesktop();
