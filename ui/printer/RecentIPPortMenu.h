#pragma once
// The recently used network addresses ("a.b.c.d:port"), newest on top, at most 15, kept in the
// settings' history; triggering one asks to connect to it.
#include <QMenu>
#include <QString>
#include <QStringList>

class QAction;
class QEvent;

class RecentIPPortMenu : public QMenu {
    Q_OBJECT
public:
    explicit RecentIPPortMenu(QWidget* parent = nullptr);

    static constexpr int kMaxCount = 15;

signals:
    void ipPortClicked(QString ipPort);

public slots:
    void addIpPort(QString ipPort);
    void clearIpPort();

protected:
    void changeEvent(QEvent* event) override;

private:
    // A new entry action above the current top one.
    void insertOnTop(const QString& ipPort);
    QList<QAction*> entryActions() const;
    void retranslate();

    QStringList* list_;  // the settings' list, oldest first
    QAction* separator_;
    QAction* clear_;
};
