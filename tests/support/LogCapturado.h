#pragma once

#include <QStringList>
#include <QtGlobal>

// What the program writes to its log (stderr) while one lives: the messages from its
// construction on, kept in Linhas (also after it is gone, until the next one).
class TLogCapturado {
public:
    TLogCapturado()
    {
        Linhas().clear();
        FAnterior = qInstallMessageHandler(&Guarda);
    }
    ~TLogCapturado() { qInstallMessageHandler(FAnterior); }
    TLogCapturado(const TLogCapturado&) = delete;
    TLogCapturado& operator=(const TLogCapturado&) = delete;
    static QStringList& Linhas()
    {
        static QStringList l;
        return l;
    }

private:
    static void Guarda(QtMsgType, const QMessageLogContext&, const QString& Texto) { Linhas() << Texto; }
    QtMessageHandler FAnterior;
};
