#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QIODevice;

// What the electronic-document components need of a mail sender: one message
// built step by step and sent. A concrete sender decides by its own settings
// how (and whether on a thread) the message goes out.
class TZIVoMail : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Empties the message: recipients, subject, bodies, copies and reply-to.
    virtual void Clear() = 0;
    virtual void AddAddress(const QString& Endereco) = 0;
    virtual void SetSubject(const QString& Assunto) = 0;
    virtual void SetBody(const QStringList& Linhas) = 0;
    // The plain-text alternative of the body.
    virtual void SetAltBody(const QStringList& Linhas) = 0;
    virtual void ClearAttachments() = 0;
    // Attaches the stream's whole content under NomeArquivo (as an attachment, not inline).
    virtual void AddAttachment(QIODevice* Stream, const QString& NomeArquivo) = 0;
    // Attaches a file from disk.
    virtual void AddAttachmentFile(const QString& Arquivo) = 0;
    virtual void AddCC(const QString& Endereco) = 0;
    virtual void AddReplyTo(const QString& Endereco) = 0;
    virtual void Send() = 0;
};
