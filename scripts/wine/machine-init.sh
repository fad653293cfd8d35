#!/bin/bash
export PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/root TERM=dumb
mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t devtmpfs dev /dev 2>/dev/null
mkdir -p /dev/pts /dev/shm; mount -t devpts devpts /dev/pts; mount -t tmpfs shm /dev/shm
mount -t tmpfs -o size=75% tmp /tmp
job=$(sed -n 's/.*quorvint.job=\([^ ]*\).*/\1/p' /proc/cmdline)
tree=$(sed -n 's/.*quorvint.tree=\([^ ]*\).*/\1/p' /proc/cmdline)
mkdir -p "$tree" && mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 tree "$tree"
bash "$job/run" </dev/null >/dev/ttyS0 2>&1
echo $? >"$job/rc"
sync
echo o >/proc/sysrq-trigger
sleep 60
