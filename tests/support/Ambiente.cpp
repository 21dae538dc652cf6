#include "Ambiente.h"

#include <QDir>
#include <vector>

namespace TesteAmbiente {
namespace {
QString GPasta;
std::vector<void (*)()>& Rotinas()
{
    static std::vector<void (*)()> r;
    return r;
}
}

void Inicia(const QString& PastaTemporaria) { GPasta = PastaTemporaria; }

void Encerra()
{
    for (auto it = Rotinas().rbegin(); it != Rotinas().rend(); ++it)
        (*it)();
    Rotinas().clear();
}

QString PastaTemporaria() { return GPasta; }

QString PastaArtefatos()
{
    const QString p = QStringLiteral(PDV_TEST_ARTIFACT_DIR);
    QDir().mkpath(p);
    return p;
}

void AoEncerrar(void (*Rotina)()) { Rotinas().push_back(Rotina); }
}  // namespace TesteAmbiente
