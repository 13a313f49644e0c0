#pragma once
// An IPv4 address with a port, typed in five small part editors: a full part moves on to the next,
// Home and End jump to the first and the last part, Left and Right cross between parts.
#include <QLineEdit>
#include <QString>

class QKeyEvent;

class _Ip4PartEdit : public QLineEdit {
    Q_OBJECT
public:
    _Ip4PartEdit(int maximum, QWidget* parent = nullptr);

    // Takes the text only when the part's validator accepts it.
    void offer(const QString& text);
    bool isFresh() const { return fresh_; }

signals:
    void curToEnd();
    void curToHome();
    void curToNext();
    void curToPre();
    void textFinished();

public slots:
    void curInHead();
    void curInLast();
    void select();
    void onTextEdited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Room for the widest value in the part's font, which the font size level sets.
    void fitWidth();

    int maximum_;
    // Clear only right after the part was entered by select, so that a habitual "." typed after a
    // full previous part does not skip this one.
    bool fresh_ = true;
};

class Ip4Edit : public QLineEdit {
    Q_OBJECT
public:
    Ip4Edit(const QString& ip, const QString& port, QWidget* parent = nullptr);

    QString ip() const;
    QString port() const;
    QString ipPort() const;
    // "a.b.c.d:port"; a text of any other shape changes nothing, an out-of-range part keeps its value.
    void setIpPort(const QString& address);

    _Ip4PartEdit* part(int index) const { return parts_[index]; }

private:
    // Offers the four octets when the text has exactly four dotted pieces.
    void offerOctets(const QStringList& pieces);

    _Ip4PartEdit* parts_[5];
};
