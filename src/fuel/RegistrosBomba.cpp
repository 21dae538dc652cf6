/*
 * Gives the register forms a common date-range dialog and a common way to write a signed file. A
 * form connects its button to Confirma, which settles the range and calls the form's generator;
 * the generator fills the writer's records and passes Grava a callback that puts them into the
 * text buffer. Grava then saves the buffer and signs the file.
 */
#include "RegistrosBomba.h"

#include "Dialogs.h"
#include "EAD.h"
#include "Relogio.h"
#include "paf/ZIVoPAFEscritor.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TFRegistrosBomba::TFRegistrosBomba(const QString& Nome, const QString& Titulo, QWidget* Parent) : QDialog(Parent)
{
    setObjectName(Nome);
    setWindowTitle(Titulo);
    setFixedSize(330, 130);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    DateTimePickerInicio = new QDateEdit(Hoje(), this);
    DateTimePickerInicio->setObjectName(QStringLiteral("DateTimePickerInicio"));
    DateTimePickerInicio->setCalendarPopup(true);
    DateTimePickerFim = new QDateEdit(Hoje(), this);
    DateTimePickerFim->setObjectName(QStringLiteral("DateTimePickerFim"));
    DateTimePickerFim->setCalendarPopup(true);
    FConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    // Enter on either date confirms.
    FConfirma->setDefault(true);
    auto* grade = new QGridLayout(this);
    grade->addWidget(new QLabel(QStringLiteral("Inicio"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Final"), this), 0, 1);
    grade->addWidget(DateTimePickerInicio, 1, 0);
    grade->addWidget(DateTimePickerFim, 1, 1);
    grade->addWidget(FConfirma, 2, 1);
}

void TFRegistrosBomba::Confirma(const std::function<void(const QDate&, const QDate&)>& Gera)
{
    if (DateTimePickerFim->date() < DateTimePickerInicio->date()) {
        Dialogs::MostraMensagem(
            QStringLiteral("Intervalo de datas inválido, a data inicial é maior que a data final!"));
        // The generator still runs after the message, for a single day: 10 May to 5 May becomes 10
        // May to 10 May.
        DateTimePickerFim->setDate(DateTimePickerInicio->date());
    }
    Gera(DateTimePickerInicio->date(), DateTimePickerFim->date());
}

namespace RegistrosBomba {

void Grava(TZIVoPAFEscritor& Escritor, const QString& Nome, const std::function<void()>& Escreve)
{
    QDir().mkpath(QFileInfo(Nome).absolutePath());
    QFile::remove(Nome);
    // The writer outlives this call, so text left from an earlier block would otherwise go into
    // this file too.
    Escritor.Conteudo().clear();
    Escritor.SetNomeArquivo(Nome);
    try {
        Escreve();
        Escritor.SaveToFile();
        // Signing takes the file by its name, so it has to follow the save.
        TEAD_Class::SingEAD(Nome);
    } catch (...) {
        // A file half written or left unsigned is not kept, and the caller gets the exception with
        // the buffer already emptied.
        QFile::remove(Nome);
        Escritor.Conteudo().clear();
        throw;
    }
    Escritor.Conteudo().clear();
}

}  // namespace RegistrosBomba
