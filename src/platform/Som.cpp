/*
 * Plays a sound through a replaceable player: TocaSom uses the one set by InstalaTocadorSom, or
 * the system player while none is set.
 */
#include "Som.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

class TTocadorSistema : public TTocadorSom {
public:
    void Toca(const QString& Arquivo) override
    {
        const QString player = QStandardPaths::findExecutable(QStringLiteral("aplay"));
        // The detached process outlives this call, so nothing waits for it; a failed start also
        // falls to the beep.
        if (QFile::exists(Arquivo) && !player.isEmpty() &&
            QProcess::startDetached(player, {QStringLiteral("-q"), Arquivo}))
            return;
        QApplication::beep();
    }
};

TTocadorSistema gTocadorSistema;
TTocadorSom* gTocador = nullptr;

}  // namespace

TTocadorSom* InstalaTocadorSom(TTocadorSom* Tocador)
{
    TTocadorSom* anterior = gTocador;
    gTocador = Tocador;
    return anterior;
}

void TocaSom(const QString& Arquivo)
{
    (gTocador ? gTocador : &gTocadorSistema)->Toca(Arquivo);
}
